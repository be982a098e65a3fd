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
// the file cannot be read, "Bitmap image is not valid" when its content is not a bitmap this reader
// accepts.
QImage ReadBitmapFile(const QString &paPath, QSize paArea);

// Decodes a whole bitmap file in memory. Throws PlatformError("Bitmap image is not valid") for
// content this reader does not accept.
QImage DecodeBitmap(const QByteArray &paData);
