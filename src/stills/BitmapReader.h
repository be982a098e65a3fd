#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Reads Windows BMP files into images of QImage::Format_RGB32 (alpha, where a file has any, is
// ignored, as the still display shows no transparency).

// Reads the top-left part of a bitmap file that paArea shows: the image has the bitmap's own size
// cut to paArea. Of a file with uncompressed pixel data, only the headers and the shown rows and
// columns are read, once the file is known to hold all the rows its headers promise. Requires
// paArea to be non-empty. Throws PlatformError: "Cannot open file \"<path>\". <system reason>" when
// the file cannot be read, the still "cannot be shown" when it is not a regular file, is "larger
// than the program shows" past the limits, "Bitmap image is not valid" when its content is not a
// bitmap this reader accepts (StillFailure.h). The whole bitmap's size goes to *paWholeSize where
// that is given.
QImage ReadBitmapFile(const QString &paPath, QSize paArea, QSize *paWholeSize = nullptr);

// A bitmap that fits paArea as ReadBitmapFile reads it, pixel for pixel; a larger one whole,
// scaled down to fit paArea (FittedSize.h), each pixel the mean of the block of the bitmap's
// pixels that falls on it. Uncompressed rows are averaged as they are read, a few at a time, so
// the bitmap is never held whole. The whole bitmap's size goes to *paWholeSize where that is
// given. Requires paArea non-empty; throws as ReadBitmapFile does.
QImage ReadBitmapFileFitted(const QString &paPath, QSize paArea, QSize *paWholeSize = nullptr);

// Decodes a whole bitmap file in memory. Throws PlatformError as ReadBitmapFile does for content
// this reader does not accept, naming no file.
QImage DecodeBitmap(const QByteArray &paData);
