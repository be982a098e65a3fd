#include "MediaPlayer.h"

#include "FileNameBytes.h"
#include "PlatformError.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLibrary>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <mutex>
#include <utility>

namespace {

// Where the media device module stands: beside the installed program, or in the build tree.
QString ClipModulePath() {
    const QString installed =
        QCoreApplication::applicationDirPath() + QStringLiteral(ORVANTA_MEDIA_MODULE_INSTALLED);
    if (QFileInfo::exists(installed))
        return installed;
    return QStringLiteral(ORVANTA_MEDIA_MODULE_BUILD_PATH);
}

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

} // namespace

struct MediaPlayer::Loading {
    std::mutex Mutex;
    MediaPlayer *Owner = nullptr; // none once the player has gone
    bool Done = false;
    CreateClipBackendFunction Create = nullptr;
    QString Error; // why the module could not be loaded
};

MediaPlayer::MediaPlayer(QWidget *parent) : QToolButton(parent) {
    setObjectName(QStringLiteral("PlayButton"));
    setIcon(PlayIcon());
    setToolTip(tr("Play"));
    setAccessibleName(tr("Play"));
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QToolButton::clicked, this, &MediaPlayer::Click);
}

MediaPlayer::~MediaPlayer() {
    if (fLoading) {
        std::lock_guard lock(fLoading->Mutex);
        fLoading->Owner = nullptr;
    }
    Close();
    fBackend.reset();
    delete fSurface.data();
}

void MediaPlayer::SetDisplay(QWidget *paDisplay) {
    delete fSurface.data();
    fSurface = paDisplay ? new MediaSurface(paDisplay) : nullptr;
}

void MediaPlayer::Prepare() {
    if (fLoading)
        return;
    fLoading = std::make_shared<Loading>();
    fLoading->Owner = this;
    fLoader.SetStopDeadline(std::chrono::milliseconds(LoadDeadlineMs));
    fLoader.Post([loading = fLoading, path = ClipModulePath()] {
        // Never unloaded: the device's objects live as long as the player.
        QLibrary module(path);
        const auto load =
            reinterpret_cast<LoadClipLibrariesFunction>(module.resolve(LoadClipLibrariesSymbol));
        const auto create =
            reinterpret_cast<CreateClipBackendFunction>(module.resolve(CreateClipBackendSymbol));
        if (load != nullptr)
            load();
        std::lock_guard lock(loading->Mutex);
        loading->Done = true;
        loading->Create = create;
        if (create == nullptr)
            loading->Error = module.errorString();
        if (MediaPlayer *owner = loading->Owner)
            QMetaObject::invokeMethod(owner, &MediaPlayer::FinishPreparing, Qt::QueuedConnection);
    });
}

void MediaPlayer::FinishPreparing() {
    if (fBackend || !fPrepareError.isEmpty())
        return;
    CreateClipBackendFunction create = nullptr;
    {
        std::lock_guard lock(fLoading->Mutex);
        if (!fLoading->Done)
            return;
        create = fLoading->Create;
        if (create == nullptr)
            fPrepareError = tr("The media device could not be loaded: %1").arg(fLoading->Error);
    }
    if (create != nullptr)
        fBackend.reset(create(this));
    emit Prepared();
}

void MediaPlayer::WaitUntilPrepared() {
    FinishPreparing();
    if (fBackend || !fPrepareError.isEmpty())
        return;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &MediaPlayer::Prepared, &loop, &QEventLoop::quit);
    deadline.start(LoadDeadlineMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!fBackend && fPrepareError.isEmpty())
        fPrepareError =
            tr("The media device did not load within %1 seconds").arg(LoadDeadlineMs / 1000);
}

void MediaPlayer::Open() {
    Close();
    fErrorText.clear();
    if (FileName.isEmpty()) {
        fErrorText = tr("No clip file name is given");
        throw PlatformError(fErrorText);
    }
    Prepare();
    WaitUntilPrepared();
    if (!fBackend) {
        fErrorText = fPrepareError;
        throw PlatformError(fErrorText);
    }

    // Notices still owed to earlier requests wait until Open has returned.
    fOpening = true;
    QString error;
    std::unique_ptr<OpenedClip> clip = fBackend->Open(FileNameBytes(FileName), *this, error);
    fOpening = false;
    if (fPendingNotices > 0)
        ScheduleNotice();
    if (!clip) {
        if (fSurface)
            fSurface->Clear();
        fErrorText = error.isEmpty() ? QStringLiteral("Unknown error code") : error;
        throw PlatformError(fErrorText);
    }
    fClip = std::move(clip);
}

void MediaPlayer::Play() {
    if (!fClip)
        return;
    if (fRequestActive)
        EndRequest();
    fClip->Play();
    // A request the device refuses ends at once, without a notice.
    fRequestActive = fClip->State() == ClipState::Playing;
    if (!fRequestActive) {
        if (fErrorText.isEmpty())
            fErrorText = tr("The clip could not be played");
        throw PlatformError(fErrorText);
    }
}

void MediaPlayer::Close() {
    fRequestActive = false;
    fClip.reset();
    if (fSurface)
        fSurface->Clear();
}

TMPModes MediaPlayer::Mode() const {
    if (!fClip)
        return TMPModes::mpNotReady;
    switch (fClip->State()) {
    case ClipState::Playing:
        return TMPModes::mpPlaying;
    case ClipState::Paused:
        return TMPModes::mpPaused;
    case ClipState::Stopped:
        break;
    }
    return TMPModes::mpStopped;
}

qint64 MediaPlayer::Position() const {
    return fClip ? fClip->Position() : 0;
}

qint64 MediaPlayer::Duration() const {
    return fClip ? fClip->Duration() : 0;
}

void MediaPlayer::ClipStopped() {
    if (fRequestActive)
        EndRequest();
}

void MediaPlayer::ClipFailed(const QString &paText) {
    if (fRequestActive) {
        fErrorText = paText;
        EndRequest();
        fClip->Stop();
        return;
    }
    if (fErrorText.isEmpty())
        fErrorText = paText;
}

void MediaPlayer::FrameArrived(std::shared_ptr<const ClipFrame> paFrame) {
    if (fSurface)
        fSurface->ShowFrame(std::move(paFrame));
}

void MediaPlayer::EndRequest() {
    fRequestActive = false;
    ++fPendingNotices;
    ScheduleNotice();
}

void MediaPlayer::ScheduleNotice() {
    if (fDeliveryScheduled)
        return;
    fDeliveryScheduled = true;
    QMetaObject::invokeMethod(this, &MediaPlayer::DeliverNotice, Qt::QueuedConnection);
}

void MediaPlayer::DeliverNotice() {
    fDeliveryScheduled = false;
    if (fOpening || fPendingNotices == 0)
        return;
    --fPendingNotices;
    // One notice per turn of the event loop, like one window message each.
    if (fPendingNotices > 0)
        ScheduleNotice();
    emit Notify();
}
