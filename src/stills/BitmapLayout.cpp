#include "BitmapLayout.h"

#include <algorithm>

namespace {

constexpr qsizetype FileHeaderSize = 14;
constexpr qsizetype MaskOffset = FileHeaderSize + 40; // masks follow the first 40 header bytes

// Compression values of the Windows headers.
constexpr std::uint32_t WindowsRgb = 0;
constexpr std::uint32_t WindowsRunLength8 = 1;
constexpr std::uint32_t WindowsRunLength4 = 2;
constexpr std::uint32_t WindowsBitFields = 3;
constexpr std::uint32_t WindowsAlphaBitFields = 6;
// OS/2 reuses 3 for Huffman coding (refused) and gives 4 to its 24-bit run-length encoding.
constexpr std::uint32_t Os2RunLength24 = 4;

enum class HeaderKind {
    Os2Core, // 12 bytes, 16-bit dimensions, 3-byte colour table entries
    Os2Info, // 16 to 64 bytes; the fields it stops before count as zero
    Windows, // 40, 52, 56, 108 or 124 bytes
};

// Little-endian fields inside [start, end) of the data; a field reaching past end reads as zero.
class FieldReader {
public:
    FieldReader(const QByteArray &paData, qsizetype paEnd)
        : fBytes(reinterpret_cast<const unsigned char *>(paData.constData())), fEnd(paEnd) {}

    std::uint16_t Uint16(qsizetype paOffset) const {
        if (paOffset + 2 > fEnd) {
            return 0;
        }
        return static_cast<std::uint16_t>(fBytes[paOffset] | fBytes[paOffset + 1] << 8);
    }

    std::uint32_t Uint32(qsizetype paOffset) const {
        if (paOffset + 4 > fEnd) {
            return 0;
        }
        return static_cast<std::uint32_t>(fBytes[paOffset]) |
               static_cast<std::uint32_t>(fBytes[paOffset + 1]) << 8 |
               static_cast<std::uint32_t>(fBytes[paOffset + 2]) << 16 |
               static_cast<std::uint32_t>(fBytes[paOffset + 3]) << 24;
    }

private:
    const unsigned char *fBytes;
    qsizetype fEnd;
};

HeaderKind KindOfHeader(std::uint32_t paSize) {
    switch (paSize) {
    case 12:
        return HeaderKind::Os2Core;
    case 40:
    case 52:
    case 56:
    case 108:
    case 124:
        return HeaderKind::Windows;
    // An OS/2 2.x header may stop after any of its fields.
    case 16:
    case 20:
    case 24:
    case 28:
    case 32:
    case 36:
    case 42:
    case 44:
    case 46:
    case 48:
    case 60:
    case 64:
        return HeaderKind::Os2Info;
    default:
        RejectBitmap();
    }
}

bool IsPaletted(int paBitsPerPixel) {
    return paBitsPerPixel <= 8;
}

bool IsPlainDepth(int paBitsPerPixel) {
    switch (paBitsPerPixel) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        return true;
    default:
        return false;
    }
}

bool IsBitFieldDepth(int paBitsPerPixel) {
    return paBitsPerPixel == 16 || paBitsPerPixel == 32;
}

BitmapEncoding EncodingOf(HeaderKind paKind, std::uint32_t paCompression, int paBitsPerPixel,
                          bool &paBitFields) {
    paBitFields = false;
    if (paCompression == WindowsRgb && IsPlainDepth(paBitsPerPixel)) {
        return BitmapEncoding::Plain;
    }
    if (paCompression == WindowsRunLength8 && paBitsPerPixel == 8) {
        return BitmapEncoding::RunLength8;
    }
    if (paCompression == WindowsRunLength4 && paBitsPerPixel == 4) {
        return BitmapEncoding::RunLength4;
    }
    if (paKind == HeaderKind::Windows &&
        (paCompression == WindowsBitFields || paCompression == WindowsAlphaBitFields) &&
        IsBitFieldDepth(paBitsPerPixel)) {
        paBitFields = true;
        return BitmapEncoding::Plain;
    }
    if (paKind == HeaderKind::Os2Info && paCompression == Os2RunLength24 && paBitsPerPixel == 24) {
        return BitmapEncoding::RunLength24;
    }
    // Embedded JPEG or PNG, OS/2 Huffman coding, CMYK variants, unknown values.
    RejectBitmap();
}

// A mask must be one run of set bits inside the pixel's width; an empty mask leaves the channel
// out.
BitmapChannel ChannelOf(std::uint32_t paMask, int paBitsPerPixel) {
    BitmapChannel channel;
    if (paMask == 0) {
        return channel;
    }
    if (paBitsPerPixel < 32 && (paMask >> paBitsPerPixel) != 0) {
        RejectBitmap();
    }
    int shift = 0;
    while (((paMask >> shift) & 1u) == 0) {
        ++shift;
    }
    const std::uint64_t value = paMask >> shift;
    if ((value & (value + 1)) != 0) {
        RejectBitmap();
    }
    channel.Mask = paMask;
    channel.Shift = shift;
    channel.Maximum = static_cast<std::uint32_t>(value);
    return channel;
}

// Larger images are refused before anything is allocated for them.
void CheckDimensions(std::int64_t paWidth, std::int64_t paHeight, const QString &paPath) {
    const std::int64_t rows = paHeight < 0 ? -paHeight : paHeight;
    if (paWidth <= 0 || rows == 0) {
        RejectBitmap();
    }
    if (paWidth > BitmapMaximumSide || rows > BitmapMaximumSide ||
        paWidth * rows > BitmapMaximumPixels) {
        ThrowTooLarge(paPath, paWidth, rows, BitmapMaximumSide, BitmapMaximumPixels);
    }
}

} // namespace

BitmapLayout ReadBitmapLayout(const QByteArray &paHead, qint64 paFileSize, const QString &paPath) {
    Q_ASSERT(paHead.size() >= std::min<qint64>(paFileSize, BitmapHeadSize));
    const qint64 fileSize = paFileSize;
    if (fileSize < FileHeaderSize + 4 || paHead[0] != 'B' || paHead[1] != 'M') {
        RejectBitmap();
    }
    // Every field lies within the head; one that lies past the file's end reads as zero.
    const FieldReader file(paHead, std::min<qint64>(fileSize, paHead.size()));
    const std::uint32_t pixelOffsetField = file.Uint32(10);
    const std::uint32_t headerSize = file.Uint32(FileHeaderSize);
    const HeaderKind kind = KindOfHeader(headerSize);
    const qsizetype headerEnd = FileHeaderSize + static_cast<qsizetype>(headerSize);
    if (headerEnd > fileSize) {
        RejectBitmap();
    }
    const FieldReader header(paHead, headerEnd);

    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint16_t planes = 0;
    int bitsPerPixel = 0;
    std::uint32_t compression = WindowsRgb;
    std::uint32_t colorsUsed = 0;
    if (kind == HeaderKind::Os2Core) {
        width = header.Uint16(18);
        height = header.Uint16(20);
        planes = header.Uint16(22);
        bitsPerPixel = header.Uint16(24);
    } else {
        width = static_cast<std::int32_t>(header.Uint32(18));
        height = static_cast<std::int32_t>(header.Uint32(22));
        planes = header.Uint16(26);
        bitsPerPixel = header.Uint16(28);
        compression = header.Uint32(30);
        colorsUsed = header.Uint32(46);
    }
    if (planes != 1) {
        RejectBitmap();
    }
    CheckDimensions(width, height, paPath);

    BitmapLayout layout;
    layout.Width = static_cast<int>(width);
    layout.Height = static_cast<int>(height < 0 ? -height : height);
    layout.TopDown = height < 0;
    layout.BitsPerPixel = bitsPerPixel;
    bool bitFields = false;
    layout.Encoding = EncodingOf(kind, compression, bitsPerPixel, bitFields);
    // Run-length data always runs from the bottom row up.
    if (layout.TopDown && layout.Encoding != BitmapEncoding::Plain) {
        RejectBitmap();
    }

    // Masks sit at the same place whether the header holds them (52 bytes and more) or they
    // follow a 40-byte header as a block of their own.
    qsizetype tableStart = headerEnd;
    if (bitFields) {
        if (headerSize == 40) {
            tableStart += compression == WindowsAlphaBitFields ? 16 : 12;
            if (tableStart > fileSize) {
                RejectBitmap();
            }
        }
        layout.Red = ChannelOf(file.Uint32(MaskOffset), bitsPerPixel);
        layout.Green = ChannelOf(file.Uint32(MaskOffset + 4), bitsPerPixel);
        layout.Blue = ChannelOf(file.Uint32(MaskOffset + 8), bitsPerPixel);
    } else if (bitsPerPixel == 16) {
        layout.Red = ChannelOf(0x7C00, 16);
        layout.Green = ChannelOf(0x03E0, 16);
        layout.Blue = ChannelOf(0x001F, 16);
    } else if (bitsPerPixel == 32) {
        layout.Red = ChannelOf(0xFF0000, 32);
        layout.Green = ChannelOf(0x00FF00, 32);
        layout.Blue = ChannelOf(0x0000FF, 32);
    }

    const qsizetype entrySize = kind == HeaderKind::Os2Core ? 3 : 4;
    const std::uint64_t paletteCapacity = IsPaletted(bitsPerPixel) ? 1u << bitsPerPixel : 0;
    // A declared colour count that the file cannot hold is a broken header, not a short table.
    if (static_cast<std::uint64_t>(tableStart) + std::uint64_t{colorsUsed} * entrySize >
        static_cast<std::uint64_t>(fileSize)) {
        RejectBitmap();
    }
    const std::uint64_t declaredEntries = colorsUsed != 0 ? colorsUsed : paletteCapacity;

    // An offset of 0, left by some writers, means the pixels follow the colour table.
    const std::uint64_t pixelOffset =
        pixelOffsetField != 0 ? pixelOffsetField : tableStart + declaredEntries * entrySize;
    if (pixelOffset < static_cast<std::uint64_t>(tableStart) ||
        pixelOffset > static_cast<std::uint64_t>(fileSize)) {
        RejectBitmap();
    }
    layout.PixelOffset = static_cast<qsizetype>(pixelOffset);

    // The table ends where the pixels start; indexes past the entries it holds give black.
    layout.Palette.fill(qRgb(0, 0, 0));
    const std::uint64_t entries = std::min<std::uint64_t>(
        {declaredEntries, paletteCapacity,
         (pixelOffset - static_cast<std::uint64_t>(tableStart)) / entrySize});
    const auto *bytes = reinterpret_cast<const unsigned char *>(paHead.constData());
    // The entries lie before the pixel data, so within the file, and within the head's size.
    Q_ASSERT(tableStart + static_cast<qint64>(entries) * entrySize <= paHead.size());
    for (std::uint64_t index = 0; index < entries; ++index) {
        const unsigned char *entry = bytes + tableStart + index * entrySize;
        layout.Palette[index] = qRgb(entry[2], entry[1], entry[0]);
    }

    layout.RowStride = static_cast<qsizetype>((width * bitsPerPixel + 31) / 32 * 4);
    if (layout.Encoding == BitmapEncoding::Plain &&
        static_cast<std::uint64_t>(layout.RowStride) * layout.Height >
            static_cast<std::uint64_t>(fileSize) - pixelOffset) {
        RejectBitmap();
    }
    return layout;
}
