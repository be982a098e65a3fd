#pragma once

#include "PictureArea.h"
#include "TemporaryFolder.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

// A folder of recordings made on disk for one test; every set's files are named
// <folder>/<name>_<time>.<kind>.
class RecordingFolder {
public:
    QString Root() const;
    QString Path(const QString &paName) const;

    // Writes a still of one colour; the kind, "jpg" or "bmp", comes from the name.
    QString Still(const QString &paName, const QColor &paColour, QSize paSize = PictureArea::Size);
    // The quality of the JPEG stills written here: near the original, as a camera's are.
    static constexpr int JpegQuality = 95;

    // Writes paImage; the kind, "jpg" or "bmp", comes from the name.
    QString Picture(const QString &paName, const QImage &paImage);
    // Writes a file with arbitrary content.
    QString Plain(const QString &paName, const QByteArray &paContent = "x");
    // A complete set: clip, description, bitmap and JPEG still in the given colour.
    QStringList CompleteSet(const QString &paStem, const QColor &paColour);
    // The names of every entry now in the folder, sorted.
    QStringList Listing() const;

private:
    TemporaryFolder fFolder;
};
