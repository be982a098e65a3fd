#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>

// An icon drawn from raw pixel files the build rendered (ArtworkPixels.h), one file per size in a
// resource folder, named by its width in pixels. A file is read the first time a painter asks for
// its size, so a window reads only what its screen's scale needs, and reads more when it moves to
// a screen of another scale. Which file serves a request, and how a disabled or selected icon is
// drawn, is left to Qt's own pixmap icon, which the files read so far fill.
class PrerenderedIconEngine : public QIconEngine {
public:
    using Finish = std::function<void(QImage &)>;

    // Requires: paFolder holds the files; paSizes are the sizes in logical pixels the icon offers
    // (those its files were rendered for at a scale of 1). Effects: reads nothing yet; paFinish
    // runs on each picture as it is read.
    PrerenderedIconEngine(const QString &paFolder, const QList<QSize> &paSizes, Finish paFinish);

    QPixmap pixmap(const QSize &paSize, QIcon::Mode paMode, QIcon::State paState) override;
    // paSize is in device pixels: the logical size times paScale.
    QPixmap scaledPixmap(const QSize &paSize, QIcon::Mode paMode, QIcon::State paState,
                         qreal paScale) override;
    void paint(QPainter *paPainter, const QRect &paRect, QIcon::Mode paMode,
               QIcon::State paState) override;
    QSize actualSize(const QSize &paSize, QIcon::Mode paMode, QIcon::State paState) override;
    QList<QSize> availableSizes(QIcon::Mode paMode, QIcon::State paState) override;
    bool isNull() override;
    QString key() const override;
    QIconEngine *clone() const override;

private:
    // The pixel widths of the files, smallest first; lists the folder on first use.
    const QList<int> &Widths();
    // Reads the file that serves a request of paWidth pixels, unless it was read already.
    void ReadFor(int paWidth);

    QString fFolder;
    QList<QSize> fSizes;
    Finish fFinish;
    QList<int> fWidths;
    bool fListed = false;
    QList<int> fRead;
    QIcon fPixmaps; // the files read so far, at a device pixel ratio of 1
};
