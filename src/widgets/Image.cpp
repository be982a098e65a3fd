/*
 * Paints the shown bitmap or, while one is set, a detail in its place. The setters store what to
 * show and ask for a repaint; paintEvent then picks the source and limits drawing to the exposed
 * area. The canvas refers to the bitmap member itself, so it goes on drawing into whatever bitmap
 * was assigned last.
 */
#include "Image.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

Image::Image(QWidget *parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Picture"));
}

void Image::AssignBitmap(const QImage &paBitmap) {
    // Drawing must stay in colour and the display shows no transparency, so everything that is
    // not RGB32 already is converted; RGB32 is shared without copying.
    fBitmap = paBitmap.format() == QImage::Format_RGB32 || paBitmap.isNull()
                  ? paBitmap
                  : paBitmap.convertToFormat(QImage::Format_RGB32);
    update();
}

Canvas &Image::GetCanvas() {
    // The canvas draws nothing on a null bitmap, so a white one is made first.
    if (fBitmap.isNull()) {
        fBitmap = QImage(size(), QImage::Format_RGB32);
        fBitmap.fill(Qt::white);
        update();
    }
    return fCanvas;
}

void Image::SetCentred(bool paCentred) {
    fCentred = paCentred;
    update();
}

QPoint Image::BitmapOrigin() const {
    if (!fCentred)
        return {};
    const QSize shown = fBitmap.deviceIndependentSize().toSize();
    // A bitmap larger than the widget gets a negative origin: 500 wide in 400 gives -50, cutting
    // 50 pixels off each side.
    return {(width() - shown.width()) / 2, (height() - shown.height()) / 2};
}

void Image::ShowDetail(const QImage &paPart, QPoint paPlace, QPoint paCorner) {
    fDetail = paPart;
    fDetailPlace = paPlace;
    fDetailCorner = paCorner;
    update();
}

void Image::HideDetail() {
    if (fDetail.isNull())
        return;
    fDetail = QImage();
    update();
}

void Image::paintEvent(QPaintEvent *paEvent) {
    QPainter painter(this);
    if (!fDetail.isNull()) {
        // Where the part does not reach, nothing of the shown bitmap may show through.
        painter.fillRect(paEvent->rect(), palette().window());
        // Turns widget points into points of the part: with the part at x 100 and the corner at x
        // 130, widget column 0 shows the part's column 30.
        const QPoint offset = fDetailCorner - fDetailPlace;
        const QRect exposed = paEvent->rect() & fDetail.rect().translated(-offset);
        if (!exposed.isEmpty())
            painter.drawImage(exposed, fDetail, exposed.translated(offset));
        return;
    }
    const QRect shown(BitmapOrigin(), fBitmap.deviceIndependentSize().toSize());
    if (fCentred)
        for (const QRect &around : QRegion(paEvent->rect()).subtracted(shown))
            painter.fillRect(around, palette().window());
    const QRect exposed = paEvent->rect() & shown;
    if (exposed.isEmpty())
        return;
    // The source rectangle counts the image's own pixels, which match the widget's only at ratio
    // 1. Otherwise the whole bitmap is drawn under a clip.
    if (fBitmap.devicePixelRatio() == 1.0) {
        painter.drawImage(exposed, fBitmap, exposed.translated(-shown.topLeft()));
        return;
    }
    painter.setClipRect(exposed);
    painter.drawImage(shown.topLeft(), fBitmap);
}
