#include "BitmapRows.h"

#include <cstdint>

namespace {

void DecodeIndexedRow(const unsigned char *paSource, const BitmapLayout &paLayout, QRgb *paTarget) {
    const int bits = paLayout.BitsPerPixel;
    const unsigned valueMask = (1u << bits) - 1;
    // The leftmost pixel sits in the highest bits of its byte.
    for (int x = 0; x < paLayout.Width; ++x) {
        const int bitIndex = x * bits;
        const int shift = 8 - bits - bitIndex % 8;
        const unsigned index = (paSource[bitIndex / 8] >> shift) & valueMask;
        paTarget[x] = paLayout.Palette[index];
    }
}

void DecodeTrueColourRow(const unsigned char *paSource, int paWidth, QRgb *paTarget) {
    for (int x = 0; x < paWidth; ++x) {
        const unsigned char *pixel = paSource + 3 * x;
        paTarget[x] = qRgb(pixel[2], pixel[1], pixel[0]);
    }
}

QRgb FromBitFields(std::uint32_t paPixel, const BitmapLayout &paLayout) {
    return qRgb(paLayout.Red.Scale(paPixel), paLayout.Green.Scale(paPixel),
                paLayout.Blue.Scale(paPixel));
}

void DecodeBitFieldRow16(const unsigned char *paSource, const BitmapLayout &paLayout,
                         QRgb *paTarget) {
    for (int x = 0; x < paLayout.Width; ++x) {
        const unsigned char *pixel = paSource + 2 * x;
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
