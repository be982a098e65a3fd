#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// A still's whole picture made small enough to fit a box, proportions kept, as RGB32.

// Requires: paBox non-empty. Throws PlatformError as the JPEG reader does.
QImage ReadJpegThumbnail(const QString &paPath, QSize paBox);
// Requires: paBox non-empty. Throws PlatformError as the bitmap reader does.
QImage ReadBitmapThumbnail(const QString &paPath, QSize paBox);
