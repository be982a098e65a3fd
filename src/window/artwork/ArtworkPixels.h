#pragma once

#include <QImage>
#include <QtGlobal>

// Pictures rendered when the program is built and read at start-up with no decoding: a raw pixel
// file is this header, then the rows from top to bottom, each pixel a premultiplied ARGB32 word
// in the byte order of the machine that built the program.
struct ArtworkPixelsHeader {
    quint32 Width;
    quint32 Height;
};

inline constexpr QImage::Format ArtworkPixelFormat = QImage::Format_ARGB32_Premultiplied;
inline constexpr int ArtworkBytesPerPixel = 4;
inline constexpr int ArtworkMaximumSize = 1024;

// Requires: paData holds paSize bytes. Effects: a copy of the picture in them; a null image when
// they are not a raw pixel file of at most ArtworkMaximumSize pixels a side.
QImage ArtworkPixelsImage(const uchar *paData, qint64 paSize);
