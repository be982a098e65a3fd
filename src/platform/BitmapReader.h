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

// As ReadBitmapFile, but into paTarget: when it already has the file's size and nothing shares its
// pixels, they are overwritten in place (no new allocation); otherwise it becomes a new image.
// When reading fails, paTarget is left as it was.
void ReadBitmapFileInto(const QString &paPath, QImage &paTarget);
