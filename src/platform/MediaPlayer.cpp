/*
 * Plays one clip at a time through a QMediaPlayer that Open creates and Unload deletes. Open
 * blocks in a nested event loop until the clip has loaded, failed or timed out; Play then starts a
 * request. When a request ends, by the clip stopping, an error or another Play, EndRequest counts
 * a notice, and queued calls deliver the notices to OnNotify one by one. Frames go from the video
 * sink to the surface set by SetDisplay.
 */
#include "MediaPlayer.h"

#include "MediaSurface.h"
#include "PlatformError.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QMediaPlayer>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <utility>

namespace {

// Opening a local clip takes well under a second; this bound only keeps a stuck pipeline from
// hanging the window.
constexpr int kOpenTimeoutMs = 10000;

QPixmap PlayTriangle(const QColor &paColour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(4, 2);
    triangle.lineTo(13, 8);
    triangle.lineTo(4, 14);
    triangle.closeSubpath();
    painter.fillPath(triangle, paColour);
    return pixmap;
}

// A black triangle, grey while the player is disabled (the style's own greying barely changes
// black).
QIcon PlayIcon() {
    QIcon icon(PlayTriangle(QColor(0, 0, 0)));
    icon.addPixmap(PlayTriangle(QColor(160, 160, 160)), QIcon::Disabled);
    return icon;
}

bool IsLoaded(QMediaPlayer::MediaStatus paStatus) {
    return paStatus == QMediaPlayer::LoadedMedia || paStatus == QMediaPlayer::BufferingMedia ||
           paStatus == QMediaPlayer::BufferedMedia || paStatus == QMediaPlayer::EndOfMedia;
}

} // namespace

// Has to run before Qt Multimedia loads its backend, which reads the variable once. A value
// already set in the environment wins.
void UseMediaBackend() {
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

MediaPlayer::MediaPlayer(QWidget *parent) : QWidget(parent) {
    fPlayButton = new QToolButton(this);
    fPlayButton->setObjectName(QStringLiteral("PlayButton"));
    fPlayButton->setIcon(PlayIcon());
    fPlayButton->setToolTip(tr("Play"));
    fPlayButton->setAccessibleName(tr("Play"));
    fPlayButton->setFocusPolicy(Qt::TabFocus);
    fPlayButton->setGeometry(rect());
    setFocusPolicy(Qt::TabFocus);
    setFocusProxy(fPlayButton);
    connect(fPlayButton, &QToolButton::clicked, this, &MediaPlayer::PlayButtonClicked);

    // The audio output and the video sink outlive the clips; each Open attaches a new player to
    // them.
    fAudio = new QAudioOutput(this);
    fSink = new QVideoSink(this);
    connect(fSink, &QVideoSink::videoFrameChanged, this, &MediaPlayer::FrameArrived);
}

MediaPlayer::~MediaPlayer() {
    OnNotify = nullptr;
    OnClick = nullptr;
    // The pipeline goes first, while this object is still whole, and can call back no more.
    fSink->disconnect(this);
    Close();
    delete fSurface.data();
}

void MediaPlayer::SetDisplay(QWidget *paDisplay) {
    delete fSurface.data();
    fSurface = paDisplay ? new MediaSurface(paDisplay) : nullptr;
}

void MediaPlayer::Open() {
    // Closing drops a request still running without a notice, but notices already counted stay
    // owed.
    Close();
    fErrorText.clear();
    if (FileName.isEmpty()) {
        fErrorText = tr("No clip file name is given");
        throw PlatformError(fErrorText);
    }

    fPlayer = new QMediaPlayer(this);
    fPlayer->setAudioOutput(fAudio);
    fPlayer->setVideoSink(fSink);
    connect(fPlayer, &QMediaPlayer::playbackStateChanged, this, &MediaPlayer::PlaybackStateChanged);
    connect(fPlayer, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString &paText) { ErrorOccurred(paText); });

    fLoadError.clear();
    // Set before the source, since an error may be reported from within setSource and must land in
    // fLoadError. Until it is cleared, Mode tells mpNotReady and Play does nothing.
    fLoading = true;
    fPlayer->setSource(QUrl::fromLocalFile(FileName));
    auto settled = [this] {
        const QMediaPlayer::MediaStatus status = fPlayer->mediaStatus();
        return IsLoaded(status) || status == QMediaPlayer::InvalidMedia || !fLoadError.isEmpty();
    };
    // A clip that settled within setSource may send no further signal, and the loop would then run
    // until the timeout.
    if (!settled()) {
        // Notices still owed to earlier requests wait until Open has returned.
        fWaiting = true;
        QEventLoop loop;
        QTimer timeout;
        timeout.setSingleShot(true);
        connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(fPlayer, &QMediaPlayer::mediaStatusChanged, &loop, [&] {
            if (settled())
                loop.quit();
        });
        connect(fPlayer, &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
        timeout.start(kOpenTimeoutMs);
        // User input is held back, so a click cannot reach this window halfway through Open.
        // Timers and queued calls still run, DeliverNotice among them.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        fWaiting = false;
        // A delivery that came up during the wait returned without queuing another, so it has to
        // be scheduled anew.
        if (fPendingNotices > 0)
            ScheduleNotice();
    }
    fLoading = false;

    if (fLoadError.isEmpty() && IsLoaded(fPlayer->mediaStatus()))
        return;
    QString text = fLoadError;
    // Still loading with no error means the timer ended the wait.
    if (text.isEmpty() && fPlayer->mediaStatus() == QMediaPlayer::LoadingMedia)
        text = tr("The clip did not open within %1 seconds").arg(kOpenTimeoutMs / 1000);
    // Deletes the player, so its status has to be read before this.
    Unload();
    fErrorText = text.isEmpty() ? QStringLiteral("Unknown error code") : text;
    throw PlatformError(fErrorText);
}

void MediaPlayer::Play() {
    if (!fPlayer || fLoading)
        return;
    // A request still running ends with a notice of its own before the new one begins.
    if (fRequestActive)
        EndRequest();
    const qint64 duration = fPlayer->duration();
    // A clip of 5000 ms standing at 5000 starts over from 0, while one paused at 3000 goes on from
    // there. A duration of 0 says nothing about the end, so only the status counts then.
    if (fPlayer->mediaStatus() == QMediaPlayer::EndOfMedia ||
        (duration > 0 && fPlayer->position() >= duration))
        fPlayer->setPosition(0);
    if (fPlayer->playbackState() != QMediaPlayer::PlayingState)
        fPlayer->play();
    // A request the device refuses ends at once, without a notice.
    fRequestActive = fPlayer->playbackState() == QMediaPlayer::PlayingState;
}

void MediaPlayer::Close() {
    // Cleared first, so that stopping the player during teardown does not count as the end of a
    // request.
    fRequestActive = false;
    Unload();
}

TMPModes MediaPlayer::Mode() const {
    if (!fPlayer || fLoading)
        return TMPModes::mpNotReady;
    switch (fPlayer->playbackState()) {
    case QMediaPlayer::PlayingState:
        return TMPModes::mpPlaying;
    case QMediaPlayer::PausedState:
        return TMPModes::mpPaused;
    case QMediaPlayer::StoppedState:
        break;
    }
    return TMPModes::mpStopped;
}

QAbstractButton *MediaPlayer::PlayButton() const {
    return fPlayButton;
}

qint64 MediaPlayer::Position() const {
    return fPlayer && !fLoading ? fPlayer->position() : 0;
}

qint64 MediaPlayer::Duration() const {
    return fPlayer && !fLoading ? fPlayer->duration() : 0;
}

void MediaPlayer::resizeEvent(QResizeEvent *paEvent) {
    QWidget::resizeEvent(paEvent);
    fPlayButton->setGeometry(rect());
}

void MediaPlayer::PlayButtonClicked() {
    bool doDefault = true;
    if (OnClick)
        OnClick(doDefault);
    // No default action follows: the handler has already started whatever it wants played.
}

// Pausing does not end a request; only reaching the stopped state does.
void MediaPlayer::PlaybackStateChanged() {
    if (fRequestActive && fPlayer->playbackState() == QMediaPlayer::StoppedState)
        EndRequest();
}

void MediaPlayer::ErrorOccurred(const QString &paText) {
    if (fLoading) {
        // Open reports the first error of a burst; the later ones only repeat it less clearly.
        if (fLoadError.isEmpty())
            fLoadError = paText;
        return;
    }
    if (fRequestActive) {
        fErrorText = paText;
        // Ends the request before stopping: the stop is reported to PlaybackStateChanged, which
        // would otherwise end it again and count a second notice.
        EndRequest();
        fPlayer->stop();
        return;
    }
    if (fErrorText.isEmpty())
        fErrorText = paText;
}

void MediaPlayer::FrameArrived(const QVideoFrame &paFrame) {
    // Frames still queued from a closed clip are dropped.
    if (fPlayer && fSurface)
        fSurface->ShowFrame(paFrame);
}

void MediaPlayer::EndRequest() {
    fRequestActive = false;
    ++fPendingNotices;
    ScheduleNotice();
}

// Keeps at most one delivery queued. Being queued, it never calls OnNotify from within Play or a
// signal of the player.
void MediaPlayer::ScheduleNotice() {
    if (fDeliveryScheduled)
        return;
    fDeliveryScheduled = true;
    QMetaObject::invokeMethod(this, &MediaPlayer::DeliverNotice, Qt::QueuedConnection);
}

void MediaPlayer::DeliverNotice() {
    // Cleared first, or the call to ScheduleNotice below would queue nothing and the remaining
    // notices would be stuck.
    fDeliveryScheduled = false;
    if (fWaiting || fPendingNotices == 0)
        return;
    --fPendingNotices;
    // One notice per turn of the event loop, like one window message each.
    if (fPendingNotices > 0)
        ScheduleNotice();
    // Comes last, with the counts settled, so the handler can start another request or open
    // another clip.
    if (OnNotify)
        OnNotify();
}

void MediaPlayer::Unload() {
    fLoading = false;
    if (fPlayer) {
        // fPlayer is emptied before the deletion, so a frame arriving meanwhile finds no player
        // and is dropped.
        QMediaPlayer *player = std::exchange(fPlayer, nullptr);
        player->disconnect(this);
        // Deleting tears the pipeline down before it returns: nothing of it plays on.
        delete player;
    }
    if (fSurface)
        fSurface->Clear();
}
