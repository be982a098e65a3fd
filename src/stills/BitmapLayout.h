#pragma once

#include "StillFailure.h"

#include <QByteArray>
#include <QRgb>

#include <array>
#include <cstdint>

// How the pixel data of a bitmap is stored.
enum class BitmapEncoding { Plain, RunLength8, RunLength4, RunLength24 };

// One colour channel of a bit-field pixel: the bits it occupies and the largest value they hold.
struct BitmapChannel {
    std::uint32_t Mask = 0;
    int Shift = 0;
    std::uint32_t Maximum = 0; // 0 for a channel the file leaves out: it reads as 0

    // The channel's value in the pixel, scaled to 0..255 with rounding.
    int Scale(std::uint32_t paPixel) const {
        if (Maximum == 0) {
            return 0;
        }
        const std::uint64_t value = (paPixel & Mask) >> Shift;
        return static_cast<int>((value * 255 + Maximum / 2) / Maximum);
    }
};

// What the pixel decoders need to know of a bitmap file, already checked against its size: an
// uncompressed image's rows all lie inside the data, and the dimensions are within the limits.
struct BitmapLayout {
    int Width = 0;
    int Height = 0; // always positive; TopDown tells the order of the rows
    bool TopDown = false;
    int BitsPerPixel = 0;
    BitmapEncoding Encoding = BitmapEncoding::Plain;
    BitmapChannel Red; // bit-field channels, for 16 and 32 bits per pixel
    BitmapChannel Green;
    BitmapChannel Blue;
    std::array<QRgb, 256> Palette{}; // entries the file does not give are black
    qsizetype PixelOffset = 0;       // where the pixel data starts in the file
    qsizetype RowStride = 0;         // bytes per uncompressed row, padding included
};

// How many bytes from the start of a file ReadBitmapLayout reads at most: the file header, the
// largest information header, bit-field masks and a full colour table.
constexpr qsizetype BitmapHeadSize = 14 + 124 + 16 + 256 * 4;

// Reads and checks the file header, the information header, the bit-field masks and the colour
// table, and checks the layout against the file's size. paHead holds the file's first bytes, at
// least the first BitmapHeadSize of them or the whole file; paFileSize is the whole file's size;
// paPath names the file in a failure, where known. Throws PlatformError: a bitmap past
// BitmapMaximumSide or BitmapMaximumPixels is too large, anything else this reader does not
// accept "not valid" (StillFailure.h).
BitmapLayout ReadBitmapLayout(const QByteArray &paHead, qint64 paFileSize,
                              const QString &paPath = QString());

// The same for a whole file in memory.
inline BitmapLayout ReadBitmapLayout(const QByteArray &paData) {
    return ReadBitmapLayout(paData, paData.size());
}
