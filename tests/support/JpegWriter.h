#pragma once

// The one JPEG writer of the tests and benchmarks: libjpeg's own interface, which writes every
// variant the reader has to take (sampling, progressive and arithmetic coding, restart markers,
// inks with and without the Adobe marker). Standard C++, so that the benchmarks built without Qt
// write their stills with it too.

#include <cstddef>
#include <vector>

enum class JpegColours { YCbCr, Grey, Rgb, PlainInks, AdobeInks, Ycck };

struct JpegEncoding {
    JpegColours Colours = JpegColours::YCbCr;
    // Of the first component (and of black in YCCK); the others are sampled 1 x 1. 2 x 2 is 4:2:0.
    int HorizontalSampling = 2;
    int VerticalSampling = 2;
    bool Progressive = false;
    bool Arithmetic = false;
    int RestartRows = 0; // 0: no restart markers
    int Quality = 90;
};

// How the pixels handed to the writer lie in memory.
enum class JpegPixels {
    Rgb,   // three bytes a pixel: red, green, blue
    Xrgb32 // one 32-bit word a pixel in the machine's order, 0xffRRGGBB, as QImage's RGB32
};

// The inks that print the colour paRed, paGreen, paBlue into paInks (cyan, magenta, yellow,
// black): black from the brightest channel, the other three for the rest.
void InksOf(int paRed, int paGreen, int paBlue, unsigned char *paInks);

// Requires: paPixels holds paHeight rows of paWidth pixels laid out as paLayout, each row
// paStride bytes after the one before.
// Effects: the picture encoded as a JPEG file by paEncoding; throws std::runtime_error when
// libjpeg refuses it.
std::vector<unsigned char> JpegBytes(const unsigned char *paPixels, int paWidth, int paHeight,
                                     std::size_t paStride, JpegPixels paLayout,
                                     const JpegEncoding &paEncoding = {});
