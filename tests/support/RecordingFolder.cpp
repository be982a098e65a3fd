/*
 * Fills a temporary folder with test files and returns the path of each one written. Stills are
 * painted in memory, encoded by the ending of their name, then written by the same method as plain
 * files, so a failed write throws whichever way it was asked for.
 */
#include "RecordingFolder.h"

#include "StillBytes.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <stdexcept>

QString RecordingFolder::Root() const {
    return QString::fromStdString(fFolder.Path());
}

QString RecordingFolder::Path(const QString &paName) const {
    return Root() + u'/' + paName;
}

QString RecordingFolder::Still(const QString &paName, const QColor &paColour, QSize paSize) {
    QImage image(paSize, QImage::Format_RGB32);
    image.fill(paColour);
    return Picture(paName, image);
}

QString RecordingFolder::Picture(const QString &paName, const QImage &paImage) {
    // The match is case-sensitive, and every other ending gets BMP bytes: "a.jpg" holds a JPEG,
    // "a.JPG" a bitmap.
    const bool jpeg = paName.endsWith(QLatin1String("jpg"));
    JpegEncoding encoding;
    encoding.Quality = JpegQuality;
    return Plain(paName, jpeg ? EncodedJpeg(paImage, encoding) : EncodedImage(paImage, "BMP"));
}

QString RecordingFolder::Plain(const QString &paName, const QByteArray &paContent) {
    const QString path = Path(paName);
    QFile file(path);
    // Opening for writing empties an existing file of that name; a short write counts as failure
    // too.
    if (!file.open(QIODevice::WriteOnly) || file.write(paContent) != paContent.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}

QStringList RecordingFolder::CompleteSet(const QString &paStem, const QColor &paColour) {
    return {Plain(paStem + QLatin1String(".avi")), Plain(paStem + QLatin1String(".xml")),
            Still(paStem + QLatin1String(".bmp"), paColour),
            Still(paStem + QLatin1String(".jpg"), paColour)};
}

QStringList RecordingFolder::Listing() const {
    // QDir::System adds pipes, sockets and broken links, which would otherwise be left out.
    QStringList names = QDir(Root()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot |
                                               QDir::System | QDir::Hidden);
    names.sort();
    return names;
}
