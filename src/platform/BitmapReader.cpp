#include "BitmapReader.h"

#include "BitmapLayout.h"
#include "BitmapRows.h"
#include "BitmapRunLength.h"
#include "PlatformError.h"

#include <QFile>

namespace {
QByteArray ReadWholeFile(const QString &paPath) {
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
    return data;
}

QImage DecodeWithLayout(const QByteArray &paData, const BitmapLayout &paLayout) {
    QImage image(paLayout.Width, paLayout.Height, QImage::Format_RGB32);
    // The dimensions passed the limits, but memory can still run out.
    if (image.isNull()) {
        RejectBitmap();
    }
    if (paLayout.Encoding == BitmapEncoding::Plain) {
        DecodePlainRows(paData, paLayout, image);
    } else {
        DecodeRunLength(paData, paLayout, image);
    }
    return image;
}
} // namespace

QImage ReadBitmapFile(const QString &paPath) {
    return DecodeBitmap(ReadWholeFile(paPath));
}

void ReadBitmapFileInto(const QString &paPath, QImage &paTarget) {
    const QByteArray data = ReadWholeFile(paPath);
    const BitmapLayout layout = ReadBitmapLayout(data);
    // Uncompressed rows were checked to lie within the file, so decoding them cannot fail halfway
    // and leave the target half old, half new.
    if (layout.Encoding == BitmapEncoding::Plain && paTarget.isDetached() &&
        paTarget.format() == QImage::Format_RGB32 &&
        paTarget.size() == QSize(layout.Width, layout.Height)) {
        DecodePlainRows(data, layout, paTarget);
        return;
    }
    paTarget = DecodeWithLayout(data, layout);
}

QImage DecodeBitmap(const QByteArray &paData) {
    return DecodeWithLayout(paData, ReadBitmapLayout(paData));
}
