/*
 * Turns raw pixel data held in memory into an image that owns its pixels, once the header and the
 * byte count agree.
 */
#include "ArtworkPixels.h"

#include <cstring>

QImage ArtworkPixelsImage(const uchar *paData, qint64 paSize) {
    ArtworkPixelsHeader header{};
    if (!paData || paSize < qint64(sizeof header))
        return {};
    std::memcpy(&header, paData, sizeof header);
    if (header.Width == 0 || header.Height == 0 || header.Width > ArtworkMaximumSize ||
        header.Height > ArtworkMaximumSize)
        return {};
    const qint64 lineBytes = qint64(header.Width) * ArtworkBytesPerPixel;
    // The match is exact, so cut-off data and trailing bytes both give a null image: 16 by 16
    // needs 8 + 64 * 16 = 1032 bytes.
    if (paSize != qint64(sizeof header) + lineBytes * header.Height)
        return {};
    // Copied line by line: the data need not be aligned for 32-bit words, nor outlive the image.
    QImage image(int(header.Width), int(header.Height), ArtworkPixelFormat);
    if (image.isNull())
        return {};
    const uchar *line = paData + sizeof header;
    for (int y = 0; y < image.height(); ++y, line += lineBytes)
        std::memcpy(image.scanLine(y), line, size_t(lineBytes));
    return image;
}
