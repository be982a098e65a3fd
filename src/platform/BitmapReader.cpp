#include "BitmapReader.h"

#include "BitmapLayout.h"
#include "BitmapRows.h"
#include "BitmapRunLength.h"
#include "PlatformError.h"

#include <QFile>

QImage ReadBitmapFile(const QString &paPath) {
    QFile file(paPath);
    const auto cannotOpen = [&file, &paPath]() {
        return PlatformError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(paPath, file.errorString()));
    };
    if (!file.open(QIODevice::ReadOnly)) {
        throw cannotOpen();
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw cannotOpen();
    }
    return DecodeBitmap(data);
}

QImage DecodeBitmap(const QByteArray &paData) {
    const BitmapLayout layout = ReadBitmapLayout(paData);
    QImage image(layout.Width, layout.Height, QImage::Format_RGB32);
    // The dimensions passed the limits, but memory can still run out.
    if (image.isNull()) {
        RejectBitmap();
    }
    if (layout.Encoding == BitmapEncoding::Plain) {
        DecodePlainRows(paData, layout, image);
    } else {
        DecodeRunLength(paData, layout, image);
    }
    return image;
}
