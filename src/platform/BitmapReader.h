#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Reads Windows BMP files into images of QImage::Format_RGB32 (alpha, where a file has any, is
// ignored, as the still display shows no transparency).

// Throws PlatformError: "Cannot open file \"<path>\". <system reason>" when the file cannot be
// read, "Bitmap image is not valid" when its content is not a bitmap this reader accepts.
QImage ReadBitmapFile(const QString &paPath);

// Throws PlatformError("Bitmap image is not valid") for content this reader does not accept.
QImage DecodeBitmap(const QByteArray &paData);
