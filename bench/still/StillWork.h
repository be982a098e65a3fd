#pragma once

// What every line of bench_still shares: the bare work a show is held against (reading the file,
// TurboJPEG's decode), the pictures it writes, the clocks that time a piece of work, and running
// this program again in a process of its own.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <turbojpeg.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

// Decoded pixels as TurboJPEG leaves them: B, G, R and a padding byte per pixel.
struct Pixels {
    int Width = 0;
    int Height = 0;
    std::unique_ptr<unsigned char[]> Data;
};

class TurboDecoder {
public:
    TurboDecoder() : fHandle(tjInitDecompress()) {
        if (fHandle == nullptr)
            throw std::runtime_error("cannot start the TurboJPEG decoder");
    }
    ~TurboDecoder() { tjDestroy(fHandle); }
    TurboDecoder(const TurboDecoder &) = delete;
    TurboDecoder &operator=(const TurboDecoder &) = delete;

    // The whole still, scaled by paEighths / 8 in the decoder, into memory of its own.
    Pixels Decode(const QByteArray &paData, int paEighths = 8) {
        Pixels pixels;
        DecodeInto(paData, pixels, paEighths);
        return pixels;
    }

    // The same into paPixels, whose memory is used again when it has the size: a decode without
    // the cost of first touching its output.
    void DecodeInto(const QByteArray &paData, Pixels &paPixels, int paEighths = 8) {
        const auto *data = reinterpret_cast<const unsigned char *>(paData.constData());
        const auto size = static_cast<unsigned long>(paData.size());
        int subsampling = 0;
        int colourspace = 0;
        int width = 0;
        int height = 0;
        if (tjDecompressHeader3(fHandle, data, size, &width, &height, &subsampling, &colourspace) !=
            0)
            throw std::runtime_error(tjGetErrorStr2(fHandle));
        const tjscalingfactor scale{paEighths, 8};
        width = TJSCALED(width, scale);
        height = TJSCALED(height, scale);
        if (!paPixels.Data || paPixels.Width != width || paPixels.Height != height) {
            // Left uninitialised, as a decoder's own buffer would be.
            paPixels.Data.reset(new unsigned char[std::size_t(width) * height * 4]);
            paPixels.Width = width;
            paPixels.Height = height;
        }
        if (tjDecompress2(fHandle, data, size, paPixels.Data.get(), width, width * 4, height,
                          TJPF_BGRX, 0) != 0)
            throw std::runtime_error(tjGetErrorStr2(fHandle));
    }

private:
    tjhandle fHandle;
};

// The whole content of the file at paPath; throws std::runtime_error when it cannot be read.
QByteArray ReadWholeFile(const QString &paPath);
// Effects: paContent becomes the file at paPath in one write; throws when it cannot.
void WriteWholeFile(const QString &paPath, const QByteArray &paContent);

// Something a camera might see: smooth colour gradients, a few soft blobs and sensor noise, so
// that the encoder keeps realistic detail and decoding does realistic work.
QImage PhotoLike(int paWidth, int paHeight, unsigned paSeed);

// paImage as a 24-bit bitmap file; throws std::runtime_error when Qt writes another depth.
QByteArray EncodeBitmap24(const QImage &paImage);

// One piece of work timed by both clocks.
struct Sample {
    double CpuMs = 0;
    double WallMs = 0;
    long Faults = 0;
};

// Effects: runs paWork and returns the processor time, the wall-clock time and the page faults
// it took.
Sample Measure(const std::function<void()> &paWork);

// The median of paField over paSamples, each divided by paShows, the shows in one sample.
double MedianMs(const std::vector<Sample> &paSamples, double Sample::*paField, int paShows = 1);

// Effects: runs this program again with paArguments, its output going where this program's
// goes; false when it fails.
bool RunChild(const QStringList &paArguments);

// A folder for the bench's files. No underscore in its path: underscores decide a path's set.
std::unique_ptr<QTemporaryDir> BenchFolder();
