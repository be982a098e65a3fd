/*
 * Makes test pictures and encodes them in memory. JPEG goes through the project's own writer and
 * other formats through Qt's image plugins, with EncodedImage choosing between them; EncodedStill
 * paints one colour and passes it on there.
 */
#include "StillBytes.h"

#include <QBuffer>

#include <cstring>
#include <stdexcept>
#include <string>

QByteArray EncodedJpeg(const QImage &paImage, const JpegEncoding &paEncoding) {
    // Brings any input format to the 32-bit layout announced to the writer as Xrgb32; source must
    // outlive the call, which reads its pixels directly.
    const QImage source = paImage.convertToFormat(QImage::Format_RGB32);
    const std::vector<unsigned char> bytes =
        JpegBytes(source.constBits(), source.width(), source.height(),
                  static_cast<std::size_t>(source.bytesPerLine()), JpegPixels::Xrgb32, paEncoding);
    // Copies the bytes, so the result outlives the vector.
    return QByteArray(reinterpret_cast<const char *>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

QByteArray EncodedImage(const QImage &paImage, const char *paFormat) {
    // Only the exact text "JPEG" matches; "JPG" would go to Qt at quality 90.
    if (std::strcmp(paFormat, "JPEG") == 0)
        return EncodedJpeg(paImage);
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

QImage QuadrantPicture(QSize paSize) {
    QImage image(paSize, QImage::Format_RGB32);
    const int middleX = paSize.width() / 2;
    const int middleY = paSize.height() / 2;
    for (int y = 0; y < paSize.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < paSize.width(); ++x)
            line[x] = QuadrantColours[(y < middleY ? 0 : 2) + (x < middleX ? 0 : 1)].rgb();
    }
    return image;
}
