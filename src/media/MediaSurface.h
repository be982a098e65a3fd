#pragma once

#include "ClipDevice.h"

#include <QImage>
#include <QWidget>

#include <memory>

// The widget the player draws video frames on. It lies over the whole display widget and follows
// its size; the frame stands at its own size in the top-left corner (the video device's default
// placement), scaled down only when it would not fit. Where no video is drawn the display's own
// background shows through.
class MediaSurface : public QWidget {
    Q_OBJECT
public:
    explicit MediaSurface(QWidget *paDisplay);

    // Takes the newest frame; it is converted and drawn on the next paint.
    void ShowFrame(std::shared_ptr<const ClipFrame> paFrame);
    // Forgets the frame shown, so a closed clip leaves nothing behind.
    void Clear();

    int FramesReceived() const { return fFramesReceived; }
    int FramesPainted() const { return fFramesPainted; }
    // The frame painted last, at its own size; null when there is none.
    QImage CurrentImage() const { return fImage; }
    // Where the current frame is drawn, in the surface's coordinates.
    QRect VideoRect() const;

signals:
    // A new frame has just been drawn.
    void FramePainted();

protected:
    void paintEvent(QPaintEvent *paEvent) override;
    bool eventFilter(QObject *paWatched, QEvent *paEvent) override;

private:
    std::shared_ptr<const ClipFrame> fFrame; // the newest frame, until it is drawn
    QImage fImage;
    int fFramesReceived = 0;
    int fFramesPainted = 0;
};
