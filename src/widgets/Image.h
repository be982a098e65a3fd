#pragma once

#include "Canvas.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

class QPaintEvent;

// A picture area holding at most one bitmap, the shown bitmap, painted at its own size (in
// device-independent pixels: a bitmap with a device pixel ratio lands on the screen's pixels) from
// the widget's top-left corner, or centred, and cut at the widget's edges; where it does not
// reach, the parent's background shows. The shown bitmap is always RGB32.
class Image : public QWidget {
    Q_OBJECT

public:
    explicit Image(QWidget *parent = nullptr);

    bool HasBitmap() const { return !fBitmap.isNull(); }
    // The shown bitmap; null before the first one.
    const QImage &Bitmap() const { return fBitmap; }

    // The shown bitmap becomes a copy of paBitmap. The pixels are shared until either side
    // changes them, so the giver may drop its image at once.
    void AssignBitmap(const QImage &paBitmap);

    // Effects: the bitmap is painted centred in the widget, or from its top-left corner.
    void SetCentred(bool paCentred);
    bool IsCentred() const { return fCentred; }
    // Where the bitmap's top-left corner stands in the widget.
    QPoint BitmapOrigin() const;

    // When there is no bitmap yet, first makes a white one of the widget's size.
    Canvas &GetCanvas();

    // Effects: until HideDetail, paPart, the part of a still whose top-left corner lies at
    // paPlace in the still, is painted at its own size instead of the shown bitmap, the still's
    // point paCorner at the widget's top-left corner; the shown bitmap stays as it is.
    void ShowDetail(const QImage &paPart, QPoint paPlace, QPoint paCorner);
    void HideDetail();
    bool ShowsDetail() const { return !fDetail.isNull(); }
    // The still's point at the widget's top-left corner while a detail shows.
    QPoint DetailCorner() const { return fDetailCorner; }

protected:
    void paintEvent(QPaintEvent *paEvent) override;

private:
    QImage fBitmap;
    Canvas fCanvas{fBitmap, *this};
    bool fCentred = false;
    QImage fDetail; // shares the pixels of the image given, never copies them
    QPoint fDetailPlace;
    QPoint fDetailCorner;
};
