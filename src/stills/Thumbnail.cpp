#include "Thumbnail.h"

#include "BitmapReader.h"
#include "FittedSize.h"
#include "JpegReader.h"
#include "StillFile.h"

namespace {
// Bitmaps have no scaled decode: the whole picture is read, up to this size, then scaled.
constexpr QSize WholeBitmap(1 << 15, 1 << 15);
} // namespace

QImage ReadJpegThumbnail(const QString &paPath, QSize paBox) {
    // Read once, whole, as the full-size reader reads it.
    return DecodeJpegToFit(StillFile(paPath).ReadAll(), paBox);
}

QImage ReadBitmapThumbnail(const QString &paPath, QSize paBox) {
    const QImage whole = ReadBitmapFile(paPath, WholeBitmap);
    const QSize fitted = FittedSize(whole.size(), paBox);
    if (fitted == whole.size())
        return whole;
    return whole.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}
