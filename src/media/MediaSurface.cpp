/*
 * Keeps the newest frame unconverted until a paint event needs it, then turns it into an image
 * that later repaints reuse. The setters only store state and ask for an update, so several
 * changes between two paints cost one repaint. VideoRect supplies the geometry that the caption
 * box and PaintVideo build on, which keeps bar and caption attached to the picture when the
 * surface is resized.
 */
#include "MediaSurface.h"

#include "ClipControl.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

MediaSurface::MediaSurface(QWidget *paDisplay) : QWidget(paDisplay) {
    setObjectName(QStringLiteral("MediaSurface"));
    setFocusPolicy(Qt::NoFocus);
    setGeometry(paDisplay->rect());
    paDisplay->installEventFilter(this);
    show();
}

void MediaSurface::ShowFrame(std::shared_ptr<const ClipFrame> paFrame) {
    if (!paFrame)
        return;
    fFrame = std::move(paFrame);
    // Counts a frame even when a newer one replaces it before it is painted, so this count can run
    // ahead of fFramesPainted.
    ++fFramesReceived;
    update();
}

// Both the waiting frame and the converted image must go, or the next paint would bring the old
// picture back. Centring and the detail view stay as set.
void MediaSurface::Clear() {
    fFrame.reset();
    fImage = QImage();
    fImageTime = -1;
    fDurationMs = 0;
    fCaption.clear();
    update();
}

void MediaSurface::ShowDetail(QPoint paCorner) {
    if (fDetail && paCorner == fDetailCorner)
        return;
    fDetail = true;
    fDetailCorner = paCorner;
    update();
}

void MediaSurface::HideDetail() {
    if (!fDetail)
        return;
    fDetail = false;
    update();
}

void MediaSurface::SetProgress(qint64 paPositionMs, qint64 paDurationMs) {
    if (paPositionMs == fPositionMs && paDurationMs == fDurationMs)
        return;
    fPositionMs = paPositionMs;
    fDurationMs = paDurationMs;
    update();
}

void MediaSurface::SetCaption(const QString &paCaption) {
    if (paCaption == fCaption)
        return;
    fCaption = paCaption;
    update();
}

// A waiting frame's size takes precedence over the painted image's. A 1920x1080 frame in a 960x600
// surface shrinks to 960x540; centred, it starts at (0, 30).
QRect MediaSurface::VideoRect() const {
    const QSize frameSize = fFrame ? fFrame->Size() : fImage.size();
    if (frameSize.isEmpty())
        return {};
    QSize shown = frameSize;
    if (shown.width() > width() || shown.height() > height())
        shown.scale(size(), Qt::KeepAspectRatio);
    if (!fCentred)
        return QRect(QPoint(0, 0), shown);
    return QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
}

void MediaSurface::SetCentred(bool paCentred) {
    fCentred = paCentred;
    update();
}

QRect MediaSurface::CaptionRect() const {
    const QRect video = VideoRect();
    if (fCaption.isEmpty() || video.isEmpty())
        return {};
    const QSize box = QFontMetrics(font()).size(Qt::TextSingleLine, fCaption) +
                      QSize(2 * ClipControl::CaptionPadding, ClipControl::CaptionPadding);
    const QPoint bottomRight =
        video.bottomRight() - QPoint(ClipControl::CaptionMargin,
                                     ClipControl::ProgressBarHeight + ClipControl::CaptionMargin);
    // QRect's bottom-right corner is its last pixel, hence the 1: a box 100 wide ending at x = 299
    // starts at 200.
    return QRect(bottomRight - QPoint(box.width() - 1, box.height() - 1), box);
}

void MediaSurface::paintEvent(QPaintEvent *) {
    bool painted = false;
    if (fFrame) {
        // Converting only here skips frames that arrive faster than the screen is painted.
        fImage = fFrame->ToImage();
        fImageTime = fFrame->Time();
        fFrame.reset();
        // Stays false for repaints caused by a resize, the caption or the bar, so FramePainted is
        // emitted for new frames only.
        painted = !fImage.isNull();
    }
    if (fImage.isNull())
        return;
    QPainter painter(this);
    if (fDetail) {
        painter.fillRect(rect(), palette().window());
        painter.drawImage(QPoint(0, 0), fImage, QRect(fDetailCorner, size()));
    } else {
        PaintVideo(painter);
    }
    if (painted) {
        ++fFramesPainted;
        emit FramePainted();
    }
}

void MediaSurface::PaintVideo(QPainter &paPainter) {
    paPainter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect video = VideoRect();
    paPainter.drawImage(video, fImage);
    if (fDurationMs > 0) {
        const QRect bar(video.left(), video.bottom() + 1 - ClipControl::ProgressBarHeight,
                        video.width(), ClipControl::ProgressBarHeight);
        paPainter.fillRect(bar, QColor(0, 0, 0, 128));
        // The clamp keeps the filled part within the bar, and the duration test above rules out
        // division by zero. At 15000 of 60000 ms, a 640 pixel bar fills 160.
        const auto done = static_cast<int>(
            bar.width() * std::clamp(fPositionMs, qint64(0), fDurationMs) / fDurationMs);
        paPainter.fillRect(QRect(bar.topLeft(), QSize(done, bar.height())), QColor(255, 255, 255));
    }
    const QRect caption = CaptionRect();
    if (!caption.isEmpty()) {
        paPainter.fillRect(caption, QColor(0, 0, 0, ClipControl::CaptionBoxAlpha));
        paPainter.setPen(Qt::white);
        paPainter.drawText(caption, Qt::AlignCenter, fCaption);
    }
}

void MediaSurface::mousePressEvent(QMouseEvent *paEvent) {
    if (paEvent->button() == Qt::LeftButton)
        emit Clicked();
}

bool MediaSurface::eventFilter(QObject *paWatched, QEvent *paEvent) {
    // The event is only observed, then passed on, so the display still handles its own resize.
    if (paWatched == parentWidget() && paEvent->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(paWatched, paEvent);
}
