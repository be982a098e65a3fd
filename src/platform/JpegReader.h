#pragma once

#include <QImage>
#include <QString>

// Reads a JPEG file at full size into an image of QImage::Format_RGB32. Damaged or truncated
// data is shown as far as it decodes. Throws PlatformError: "Cannot open file \"<path>\".
// <system reason>" when the file cannot be read, a "JPEG error" message when it does not decode.
QImage ReadJpegFile(const QString &paPath);
