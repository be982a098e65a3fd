/*
 * Turns a QImage into JPEG bytes in memory, in the colour form and coding that a JpegEncoding asks
 * for. EncodeJpeg first lays the pixels out as rows of grey, RGBX or ink bytes, with InksOf
 * working out the inks, and then sets up libjpeg and feeds it those rows. The order of the setup
 * calls matters, since the defaults depend on the input colour space and choosing a file colour
 * space resets the sampling factors.
 */
#pragma once

// Shared by the JPEG tests: stills encoded with libjpeg's own interface, which writes every
// variant the reader has to take (sampling, progressive and arithmetic coding, restart markers,
// inks with and without the Adobe marker).

#include <QByteArray>
#include <QImage>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

enum class JpegColours { YCbCr, Grey, Rgb, PlainInks, AdobeInks, Ycck };

struct JpegEncoding {
    // YCbCr and Grey have no case in EncodeJpeg's switch: jpeg_set_defaults already picks them
    // from the input colour space.
    JpegColours Colours = JpegColours::YCbCr;
    // Of the first component (and of black in YCCK); the others are sampled 1 x 1.
    int HorizontalSampling = 2;
    int VerticalSampling = 2;
    bool Progressive = false;
    bool Arithmetic = false;
    // Counted in rows of MCUs, not in pixel rows.
    int RestartRows = 0; // 0: no restart markers
    int Quality = 90;
};

// The inks that print paColour: black from the brightest channel, the other three for the rest.
inline void InksOf(QRgb paColour, unsigned char *paInks) {
    // paInks must have room for four bytes, in the order cyan, magenta, yellow, black, with 255
    // for full ink. For (200, 100, 50) black is 55 and the others are 0, 127 and 191; adding
    // brightest / 2 rounds the division. Pure black would divide by zero, so it takes black ink
    // alone.
    const int brightest = std::max({qRed(paColour), qGreen(paColour), qBlue(paColour)});
    paInks[3] = static_cast<unsigned char>(255 - brightest);
    int index = 0;
    for (const int channel : {qRed(paColour), qGreen(paColour), qBlue(paColour)})
        paInks[index++] = static_cast<unsigned char>(
            brightest == 0 ? 0 : 255 - (channel * 255 + brightest / 2) / brightest);
}

inline QByteArray EncodeJpeg(const QImage &paImage, const JpegEncoding &paEncoding) {
    // RGB32 stores each pixel as one QRgb, which lets the scan lines be read through a QRgb
    // pointer below.
    const QImage source = paImage.convertToFormat(QImage::Format_RGB32);
    const int width = source.width();
    const int height = source.height();
    const JpegColours colours = paEncoding.Colours;
    const bool inks = colours == JpegColours::PlainInks || colours == JpegColours::AdobeInks ||
                      colours == JpegColours::Ycck;
    const bool grey = colours == JpegColours::Grey;

    // The rows as the encoder takes them.
    const int components = grey ? 1 : 4;
    // The cast comes first so that the whole product is computed as std::size_t and not as int.
    std::vector<unsigned char> rows(static_cast<std::size_t>(width) * height * components);
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        unsigned char *target = rows.data() + static_cast<std::size_t>(y) * width * components;
        for (int x = 0; x < width; ++x, target += components) {
            if (grey) {
                target[0] = static_cast<unsigned char>(qGray(line[x]));
            } else if (inks) {
                InksOf(line[x], target);
                // Files with an Adobe marker store every ink inverted.
                if (colours != JpegColours::PlainInks)
                    for (int ink = 0; ink < 4; ++ink)
                        target[ink] = static_cast<unsigned char>(255 - target[ink]);
            } else {
                target[0] = static_cast<unsigned char>(qRed(line[x]));
                target[1] = static_cast<unsigned char>(qGreen(line[x]));
                target[2] = static_cast<unsigned char>(qBlue(line[x]));
                // Filler: JCS_EXT_RGBX takes four bytes for each pixel and ignores the last.
                target[3] = 0;
            }
        }
    }

    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // Set before jpeg_create_compress, which may already report errors through it.
    info.err = jpeg_std_error(&errors);
    // libjpeg requires that error_exit does not return; qFatal ends the program here.
    errors.error_exit = [](j_common_ptr paInfo) {
        char text[JMSG_LENGTH_MAX];
        paInfo->err->format_message(paInfo, text);
        qFatal("cannot encode a JPEG still: %s", text);
    };
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer and replaces it as it grows, so buffer and size are final only
    // after jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = grey ? JCS_GRAYSCALE : inks ? JCS_CMYK : JCS_EXT_RGBX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, paEncoding.Quality, TRUE);
    switch (colours) {
    case JpegColours::Rgb:
        jpeg_set_colorspace(&info, JCS_RGB);
        break;
    case JpegColours::PlainInks:
        jpeg_set_colorspace(&info, JCS_CMYK);
        // Has to follow jpeg_set_colorspace, which turns the marker on for CMYK.
        info.write_Adobe_marker = FALSE;
        break;
    case JpegColours::AdobeInks:
        jpeg_set_colorspace(&info, JCS_CMYK);
        break;
    case JpegColours::Ycck:
        jpeg_set_colorspace(&info, JCS_YCCK);
        break;
    default:
        break;
    }
    for (int index = 0; index < info.num_components; ++index) {
        // In YCCK black is kept at full detail like the luminance, so with 2 x 2 sampling only
        // components 1 and 2 are reduced.
        const bool full = index == 0 || (colours == JpegColours::Ycck && index == 3);
        info.comp_info[index].h_samp_factor = full ? paEncoding.HorizontalSampling : 1;
        info.comp_info[index].v_samp_factor = full ? paEncoding.VerticalSampling : 1;
    }
    info.arith_code = paEncoding.Arithmetic ? TRUE : FALSE;
    info.restart_in_rows = paEncoding.RestartRows;
    if (paEncoding.Progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = rows.data() + static_cast<std::size_t>(info.next_scanline) * width *
                                         static_cast<std::size_t>(components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Copies the bytes, so the buffer can go; jpeg_destroy_compress leaves freeing it to the
    // caller.
    const QByteArray encoded(reinterpret_cast<const char *>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    return encoded;
}
