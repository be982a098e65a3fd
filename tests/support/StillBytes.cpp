#include "StillBytes.h"

#include <QBuffer>

#include <stdexcept>
#include <string>

QByteArray EncodedImage(const QImage &paImage, const char *paFormat) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !paImage.save(&buffer, paFormat, 90))
        throw std::runtime_error(std::string("cannot encode a still as ") + paFormat);
    return bytes;
}

QByteArray EncodedStill(const QColor &paColour, const char *paFormat, QSize paSize) {
    QImage image(paSize, QImage::Format_RGB32);
    image.fill(paColour);
    return EncodedImage(image, paFormat);
}
