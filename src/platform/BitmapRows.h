#pragma once

#include "BitmapLayout.h"

#include <QByteArray>
#include <QImage>

// Decodes uncompressed pixel data (palette indexes, 24-bit colours or bit-field pixels) into
// paImage, which has the layout's size and QImage::Format_RGB32. Every pixel is written.
void DecodePlainRows(const QByteArray &paData, const BitmapLayout &paLayout, QImage &paImage);
