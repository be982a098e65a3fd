#include "MediaSurface.h"

#include <QEvent>
#include <QPainter>

MediaSurface::MediaSurface(QWidget *paDisplay) : QWidget(paDisplay) {
    setObjectName(QStringLiteral("MediaSurface"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(paDisplay->rect());
    paDisplay->installEventFilter(this);
    show();
}

void MediaSurface::ShowFrame(std::shared_ptr<const ClipFrame> paFrame) {
    if (!paFrame)
        return;
    fFrame = std::move(paFrame);
    ++fFramesReceived;
    update();
}

void MediaSurface::Clear() {
    fFrame.reset();
    fImage = QImage();
    update();
}

QRect MediaSurface::VideoRect() const {
    const QSize frameSize = fFrame ? fFrame->Size() : fImage.size();
    if (frameSize.isEmpty())
        return {};
    QSize shown = frameSize;
    if (shown.width() > width() || shown.height() > height())
        shown.scale(size(), Qt::KeepAspectRatio);
    return QRect(QPoint(0, 0), shown);
}

void MediaSurface::paintEvent(QPaintEvent *) {
    bool painted = false;
    if (fFrame) {
        // Converting only here skips frames that arrive faster than the screen is painted.
        fImage = fFrame->ToImage();
        fFrame.reset();
        painted = !fImage.isNull();
    }
    if (fImage.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(VideoRect(), fImage);
    if (painted) {
        ++fFramesPainted;
        emit FramePainted();
    }
}

bool MediaSurface::eventFilter(QObject *paWatched, QEvent *paEvent) {
    if (paWatched == parentWidget() && paEvent->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(paWatched, paEvent);
}
