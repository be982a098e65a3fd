/*
 * Encodes raw pixels as a JPEG in memory through libjpeg. JpegBytes first converts the whole
 * picture to rows of grey, ink or RGBX samples, using ChannelsOf to read each pixel and InksOf to
 * separate it into inks. It then configures the encoder, where the order of calls matters, and
 * feeds it those rows. A libjpeg error leaves through JumpBack and surfaces as an exception.
 */
#include "JpegWriter.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include <jpeglib.h>

namespace {

// libjpeg's errors end in a jump back to the writer, which throws once libjpeg's frames are left.
struct Errors {
    // Must stay the first member: JumpBack casts libjpeg's pointer to the manager back to the
    // whole Errors.
    jpeg_error_mgr manager;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which would exit the process. The message is formatted
// before the jump, while libjpeg's state still describes the error.
void JumpBack(j_common_ptr paInfo) {
    auto *errors = reinterpret_cast<Errors *>(paInfo->err);
    paInfo->err->format_message(paInfo, errors->message);
    std::longjmp(errors->back, 1);
}

// The red, green and blue of pixel paX of paRow.
void ChannelsOf(const unsigned char *paRow, int paX, JpegPixels paLayout, int &paRed, int &paGreen,
                int &paBlue) {
    if (paLayout == JpegPixels::Rgb) {
        const unsigned char *pixel = paRow + 3 * static_cast<std::size_t>(paX);
        paRed = pixel[0];
        paGreen = pixel[1];
        paBlue = pixel[2];
        return;
    }
    // Copying the word needs no alignment of paRow, and shifting its value gives the same channels
    // in either byte order.
    std::uint32_t word = 0;
    std::memcpy(&word, paRow + 4 * static_cast<std::size_t>(paX), sizeof word);
    paRed = static_cast<int>((word >> 16) & 0xff);
    paGreen = static_cast<int>((word >> 8) & 0xff);
    paBlue = static_cast<int>(word & 0xff);
}

} // namespace

void InksOf(int paRed, int paGreen, int paBlue, unsigned char *paInks) {
    // For (200, 100, 50) black is 255 - 200 = 55, and the channels scaled to the brightest are
    // 255, 128 and 64, giving cyan 0, magenta 127 and yellow 191. Pure black would divide by zero,
    // so it takes black ink alone: 0, 0, 0, 255.
    const int brightest = std::max({paRed, paGreen, paBlue});
    paInks[3] = static_cast<unsigned char>(255 - brightest);
    int index = 0;
    for (const int channel : {paRed, paGreen, paBlue})
        paInks[index++] = static_cast<unsigned char>(
            brightest == 0 ? 0 : 255 - (channel * 255 + brightest / 2) / brightest);
}

std::vector<unsigned char> JpegBytes(const unsigned char *paPixels, int paWidth, int paHeight,
                                     std::size_t paStride, JpegPixels paLayout,
                                     const JpegEncoding &paEncoding) {
    const JpegColours colours = paEncoding.Colours;
    const bool inks = colours == JpegColours::PlainInks || colours == JpegColours::AdobeInks ||
                      colours == JpegColours::Ycck;
    const bool grey = colours == JpegColours::Grey;

    // The rows as the encoder takes them.
    const int components = grey ? 1 : 4;
    std::vector<unsigned char> rows(static_cast<std::size_t>(paWidth) * paHeight * components);
    for (int y = 0; y < paHeight; ++y) {
        const unsigned char *line = paPixels + static_cast<std::size_t>(y) * paStride;
        unsigned char *target = rows.data() + static_cast<std::size_t>(y) * paWidth * components;
        for (int x = 0; x < paWidth; ++x, target += components) {
            int red = 0;
            int green = 0;
            int blue = 0;
            ChannelsOf(line, x, paLayout, red, green, blue);
            if (grey) {
                // As Qt's qGray weighs the channels.
                target[0] = static_cast<unsigned char>((red * 11 + green * 16 + blue * 5) / 32);
            } else if (inks) {
                InksOf(red, green, blue, target);
                // Files with an Adobe marker store every ink inverted.
                if (colours != JpegColours::PlainInks)
                    for (int ink = 0; ink < 4; ++ink)
                        target[ink] = static_cast<unsigned char>(255 - target[ink]);
            } else {
                target[0] = static_cast<unsigned char>(red);
                target[1] = static_cast<unsigned char>(green);
                target[2] = static_cast<unsigned char>(blue);
                // Padding for the four-byte RGBX input; it carries no colour.
                target[3] = 0;
            }
        }
    }

    jpeg_compress_struct info{};
    Errors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JumpBack;
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    // Returns 0 on the way in and 1 when JumpBack lands here. The jump runs no destructors, so no
    // object that needs one may be created between here and the last libjpeg call.
    if (setjmp(errors.back)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        throw std::runtime_error(std::string("cannot encode a JPEG: ") + errors.message);
    }
    jpeg_create_compress(&info);
    // Given a null buffer, libjpeg allocates one with malloc and leaves it to the caller to free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(paWidth);
    info.image_height = static_cast<JDIMENSION>(paHeight);
    info.input_components = components;
    info.in_color_space = grey ? JCS_GRAYSCALE : inks ? JCS_CMYK : JCS_EXT_RGBX;
    // Needs in_color_space set, as it derives the file's colour space from it: RGBX becomes YCbCr,
    // and grey and CMYK stay as they are. YCbCr and Grey therefore need no case below.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, paEncoding.Quality, TRUE);
    switch (colours) {
    case JpegColours::Rgb:
        jpeg_set_colorspace(&info, JCS_RGB);
        break;
    case JpegColours::PlainInks:
        jpeg_set_colorspace(&info, JCS_CMYK);
        // jpeg_set_colorspace turns the marker on for CMYK, so it can only be cleared afterwards.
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
    // Comes after the colour space is chosen, since jpeg_set_colorspace resets the sampling
    // factors. With 2 x 2, YCCK gets 2, 1, 1, 2 in each direction, while CMYK gets 2, 1, 1, 1.
    for (int index = 0; index < info.num_components; ++index) {
        const bool full = index == 0 || (colours == JpegColours::Ycck && index == 3);
        info.comp_info[index].h_samp_factor = full ? paEncoding.HorizontalSampling : 1;
        info.comp_info[index].v_samp_factor = full ? paEncoding.VerticalSampling : 1;
    }
    info.arith_code = paEncoding.Arithmetic ? TRUE : FALSE;
    info.restart_in_rows = paEncoding.RestartRows;
    // The scan script depends on the components and colour space, so both must be final by now.
    if (paEncoding.Progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, which both ends the loop and selects the row.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = rows.data() + static_cast<std::size_t>(info.next_scanline) * paWidth *
                                         static_cast<std::size_t>(components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // buffer and size are final only once jpeg_finish_compress has flushed the last bytes;
    // destroying the encoder does not release the buffer.
    std::vector<unsigned char> encoded(buffer, buffer + size);
    std::free(buffer);
    return encoded;
}
