/*
 * Turns rows of uncompressed bitmap data into opaque RGB32 pixels. DecodePlainRows finds each
 * row's bytes from the layout's offset and stride, works out which image line it belongs to and
 * hands both to the row decoder for the bit depth. The row decoders see one row at a time and know
 * nothing of row order or padding, and 24-bit rows take an SSSE3 path where the processor has it.
 */
#include "BitmapRows.h"

#include <QtEndian>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <cstdint>

namespace {

// Handles depths that divide a byte evenly, so no index spans two bytes. The palette is looked up
// for whatever value the bits form, up to 255 at 8 bits.
void DecodeIndexedRow(const unsigned char *paSource, const BitmapLayout &paLayout, QRgb *paTarget) {
    const int bits = paLayout.BitsPerPixel;
    const unsigned valueMask = (1u << bits) - 1;
    // The leftmost pixel sits in the highest bits of its byte.
    for (int x = 0; x < paLayout.Width; ++x) {
        const int bitIndex = x * bits;
        // At 4 bits, pixel 3 starts at bit 12: byte 1, shift 8 - 4 - 4 = 0, the low half. Pixel 2
        // starts at bit 8 and gets shift 4, the high half.
        const int shift = 8 - bits - bitIndex % 8;
        const unsigned index = (paSource[bitIndex / 8] >> shift) & valueMask;
        paTarget[x] = paLayout.Palette[index];
    }
}

// Blue, green, red in the file are the low three bytes of an RGB32 pixel. The scalar form loads
// four bytes per pixel, except for the row's last, whose fourth byte may lie past the data.
void DecodeTrueColourTail(const unsigned char *paSource, int paFrom, int paWidth, QRgb *paTarget) {
    for (int x = paFrom; x + 1 < paWidth; ++x)
        paTarget[x] = qFromLittleEndian<quint32>(paSource + 3 * x) | 0xff000000u;
    // The vector loop leaves at least two pixels over once it has run, so this test fails only for
    // a row of no width.
    if (paFrom < paWidth) {
        const unsigned char *last = paSource + 3 * (paWidth - 1);
        paTarget[paWidth - 1] = qRgb(last[2], last[1], last[0]);
    }
}

#if defined(__x86_64__) || defined(__i386__)
// Four pixels per step with one byte shuffle; each 16-byte load stays within the row's pixels.
__attribute__((target("ssse3"))) void DecodeTrueColourRowSsse3(const unsigned char *paSource,
                                                               int paWidth, QRgb *paTarget) {
    // An index of -1 makes the shuffle write a zero byte, which leaves the alpha place free for
    // the opaque mask.
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    int x = 0;
    // A load covers 16 bytes but five pixels have only 15, so six must remain. At width 10 the
    // steps start at 0 and 4, and the tail decodes pixels 8 and 9.
    for (; x + 6 <= paWidth; x += 4) {
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i *>(paSource + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(paTarget + x),
                         _mm_or_si128(_mm_shuffle_epi8(source, spread), opaque));
    }
    DecodeTrueColourTail(paSource, x, paWidth, paTarget);
}

// Asked at run time because only the one function is built for SSSE3; calling it on a processor
// without it would be an illegal instruction.
const bool HasSsse3 = __builtin_cpu_supports("ssse3");
#endif

void DecodeTrueColourRow(const unsigned char *paSource, int paWidth, QRgb *paTarget) {
#if defined(__x86_64__) || defined(__i386__)
    if (HasSsse3) {
        DecodeTrueColourRowSsse3(paSource, paWidth, paTarget);
        return;
    }
#endif
    DecodeTrueColourTail(paSource, 0, paWidth, paTarget);
}

QRgb FromBitFields(std::uint32_t paPixel, const BitmapLayout &paLayout) {
    return qRgb(paLayout.Red.Scale(paPixel), paLayout.Green.Scale(paPixel),
                paLayout.Blue.Scale(paPixel));
}

void DecodeBitFieldRow16(const unsigned char *paSource, const BitmapLayout &paLayout,
                         QRgb *paTarget) {
    for (int x = 0; x < paLayout.Width; ++x) {
        const unsigned char *pixel = paSource + 2 * x;
        // Put together byte by byte, low byte first, so neither the host's byte order nor the
        // row's alignment matters.
        const std::uint32_t value = pixel[0] | static_cast<std::uint32_t>(pixel[1]) << 8;
        paTarget[x] = FromBitFields(value, paLayout);
    }
}

void DecodeBitFieldRow32(const unsigned char *paSource, const BitmapLayout &paLayout,
                         QRgb *paTarget) {
    for (int x = 0; x < paLayout.Width; ++x) {
        const unsigned char *pixel = paSource + 4 * x;
        const std::uint32_t value = pixel[0] | static_cast<std::uint32_t>(pixel[1]) << 8 |
                                    static_cast<std::uint32_t>(pixel[2]) << 16 |
                                    static_cast<std::uint32_t>(pixel[3]) << 24;
        paTarget[x] = FromBitFields(value, paLayout);
    }
}

} // namespace

void DecodePlainRows(const QByteArray &paData, const BitmapLayout &paLayout, QImage &paImage) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(paData.constData());
    for (int row = 0; row < paLayout.Height; ++row) {
        const unsigned char *source = bytes + paLayout.PixelOffset + row * paLayout.RowStride;
        const int y = paLayout.TopDown ? row : paLayout.Height - 1 - row;
        auto *target = reinterpret_cast<QRgb *>(paImage.scanLine(y));
        switch (paLayout.BitsPerPixel) {
        case 16:
            DecodeBitFieldRow16(source, paLayout, target);
            break;
        case 24:
            DecodeTrueColourRow(source, paLayout.Width, target);
            break;
        case 32:
            DecodeBitFieldRow32(source, paLayout, target);
            break;
        default:
            DecodeIndexedRow(source, paLayout, target);
            break;
        }
    }
}
