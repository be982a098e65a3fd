#pragma once

#include "ClipDevice.h"

#include <QImage>
#include <QWidget>

#include <memory>

class QPainter;

// The widget the player draws video frames on. It lies over the whole display widget and follows
// its size; the frame stands at its own size in the top-left corner (the video device's default
// placement), scaled down only when it would not fit. In the player's fit the device has scaled it
// already, so it is drawn as it comes. Where no video is drawn the display's own
// background shows through. Over the video it draws the clip's position as a thin bar along the
// foot of the video and, when asked, a caption on a dark box in its bottom-right corner, above the
// bar, away from the clock a camera burns into the top-left; a click on it is told.
class MediaSurface : public QWidget {
    Q_OBJECT
public:
    explicit MediaSurface(QWidget *paDisplay);

    // Takes the newest frame; it is converted and drawn on the next paint.
    void ShowFrame(std::shared_ptr<const ClipFrame> paFrame);
    // Forgets the frame shown, its position and caption, so a closed clip leaves nothing behind.
    void Clear();
    // The position bar; a zero paDurationMs hides it.
    void SetProgress(qint64 paPositionMs, qint64 paDurationMs);
    // The caption over the video; empty hides it.
    void SetCaption(const QString &paCaption);
    QString Caption() const { return fCaption; }

    int FramesReceived() const { return fFramesReceived; }
    int FramesPainted() const { return fFramesPainted; }
    // The frame painted last, at its own size; null when there is none.
    QImage CurrentImage() const { return fImage; }
    // Where the frame painted last stands in the clip, in milliseconds; -1 when there is none.
    qint64 CurrentTime() const { return fImageTime; }
    // Where the current frame is drawn, in the surface's coordinates: from the top-left corner, or
    // centred.
    QRect VideoRect() const;
    // Effects: the video stands centred in the surface from now on, or from its top-left corner.
    void SetCentred(bool paCentred);
    // Effects: until HideDetail, each frame is drawn at its own size, never scaled, with its
    // point paCorner at the top-left corner, and without the bar and the caption.
    void ShowDetail(QPoint paCorner);
    void HideDetail();
    bool ShowsDetail() const { return fDetail; }
    // The frame's point at the top-left corner while a detail shows.
    QPoint DetailCorner() const { return fDetailCorner; }
    // Where the caption's box is drawn, in the surface's coordinates; empty when none is.
    QRect CaptionRect() const;

signals:
    // A new frame has just been drawn.
    void FramePainted();
    // The surface was clicked.
    void Clicked();

protected:
    void paintEvent(QPaintEvent *paEvent) override;
    void mousePressEvent(QMouseEvent *paEvent) override;
    bool eventFilter(QObject *paWatched, QEvent *paEvent) override;

private:
    // Effects: the frame scaled into the video rectangle, with the bar and the caption.
    void PaintVideo(QPainter &paPainter);

    std::shared_ptr<const ClipFrame> fFrame; // the newest frame, until it is drawn
    QImage fImage;
    qint64 fImageTime = -1;
    qint64 fPositionMs = 0;
    qint64 fDurationMs = 0;
    QString fCaption;
    int fFramesReceived = 0;
    int fFramesPainted = 0;
    bool fDetail = false;
    bool fCentred = false;
    QPoint fDetailCorner;
};
