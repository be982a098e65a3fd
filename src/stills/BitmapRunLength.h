#pragma once

#include "BitmapLayout.h"

#include <QByteArray>
#include <QImage>

// Decodes RLE8, RLE4 or OS/2 RLE24 pixel data into paImage, which has the layout's size and
// QImage::Format_RGB32. Pixels the data skips (deltas, early end of line or of bitmap) take
// palette colour 0, or black for RLE24; runs past the right edge are cut off there. Data that
// ends before the end-of-bitmap code and before the last row is complete is truncated and
// throws PlatformError("Bitmap image is not valid"). Time is linear in the data's size.
void DecodeRunLength(const QByteArray &paData, const BitmapLayout &paLayout, QImage &paImage);
