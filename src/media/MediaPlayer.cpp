/*
 * A tool button that plays one clip at a time through a device loaded in the background. Open
 * needs FileName set and reaches OpenClip once the backend exists; Play may come before that,
 * since fWantsPlaying keeps the wish. Device events, the watch timer and the user's commands all
 * act on fClip, and Mode is worked out from its state instead of being stored. A Play begins a
 * request, which ends in one Notify through the event loop when the clip stops, fails, stalls or
 * is played again; Close drops the request without one.
 */
#include "MediaPlayer.h"

#include "OwnerLink.h"

#include "ClipControl.h"
#include "ClipModule.h"
#include "FileNameBytes.h"
#include "PictureArea.h"
#include "PlatformError.h"

#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <mutex>
#include <utility>

namespace {

// A black shape on a transparent ground: the triangle of Play or the square of Stop.
QPixmap Glyph(const QColor &paColour, bool paStop) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    if (paStop) {
        shape.addRect(4, 4, 8, 8);
    } else {
        shape.moveTo(4, 2);
        shape.lineTo(13, 8);
        shape.lineTo(4, 14);
        shape.closeSubpath();
    }
    painter.fillPath(shape, paColour);
    return pixmap;
}

// Black, grey while the player is disabled (the style's own greying barely changes black).
QIcon GlyphIcon(bool paStop) {
    QIcon icon(Glyph(QColor(0, 0, 0), paStop));
    icon.addPixmap(Glyph(QColor(160, 160, 160), paStop), QIcon::Disabled);
    return icon;
}

// How often the player looks at a playing clip's progress and redraws its position.
constexpr int WatchIntervalMs = 100;

} // namespace

// What the loading task and the player share. The task holds its own shared pointer, so this lives
// until the task is done with it, whatever becomes of the player. Mutex guards Done, Create and
// Error.
struct MediaPlayer::Loading {
    explicit Loading(MediaPlayer *paOwner) : Link(paOwner) {}

    OwnerLink<MediaPlayer> Link;
    std::mutex Mutex;
    bool Done = false;
    CreateClipBackendFunction Create = nullptr;
    QString Error; // why the module could not be loaded
};

MediaPlayer::MediaPlayer(QWidget *parent) : QToolButton(parent) {
    setObjectName(QStringLiteral("PlayButton"));
    setAccessibleName(tr("Play"));
    setFocusPolicy(Qt::TabFocus);
    SetToolTips(tr("Play"), tr("Stop"));
    // A click only asks: opening, playing and closing are left to whoever receives the signals.
    connect(this, &QToolButton::clicked, this, [this] {
        if (fOpen)
            emit StopClick();
        else
            emit Click();
    });
    fWatch.setInterval(WatchIntervalMs);
    connect(&fWatch, &QTimer::timeout, this, &MediaPlayer::WatchProgress);
    fCaption.setSingleShot(true);
    fCaption.setInterval(ClipControl::CaptionShowMs);
    connect(&fCaption, &QTimer::timeout, this, &MediaPlayer::UpdateOverlay);
}

MediaPlayer::~MediaPlayer() {
    // Cut first, so that a load that ends from now on no longer calls into a player being
    // destroyed.
    if (fLoading)
        fLoading->Link.Cut();
    // Signals still go out while it closes; its receivers disconnect before it goes.
    Close();
    // Close has already destroyed the clip, which must not outlive the backend that made it.
    fBackend.reset();
    delete fSurface.data();
}

void MediaPlayer::SetDisplay(QWidget *paDisplay) {
    delete fSurface.data();
    fSurface = paDisplay ? new MediaSurface(paDisplay) : nullptr;
    if (fSurface)
        connect(fSurface, &MediaSurface::Clicked, this, &MediaPlayer::TogglePause);
}

void MediaPlayer::SetToolTips(const QString &paPlay, const QString &paStop) {
    fPlayTip = paPlay;
    fStopTip = paStop;
    UpdateFace();
}

void MediaPlayer::Prepare() {
    // fLoading is never reset, so the load is posted once for each player and later calls cost
    // nothing.
    if (fLoading)
        return;
    fLoading = std::make_shared<Loading>(this);
    fLoader.SetStopDeadline(std::chrono::milliseconds(LoadDeadlineMs));
    fLoader.Post([loading = fLoading] {
        const LoadedClipModule &module = ClipModule();
        std::lock_guard lock(loading->Mutex);
        loading->Done = true;
        loading->Create = module.CreateBackend;
        if (module.CreateBackend == nullptr)
            loading->Error = module.Error;
        loading->Link.Tell([](MediaPlayer &paOwner) { paOwner.FinishPreparing(); });
    });
}

// Reached both from the loading task's message and straight from Open. Whichever first finds Done
// set makes the backend; the other then returns at the first test.
void MediaPlayer::FinishPreparing() {
    if (fBackend || !fPrepareError.isEmpty())
        return;
    CreateClipBackendFunction create = nullptr;
    {
        // Held only while the result is copied, not while the backend is made or the clip opened.
        std::lock_guard lock(fLoading->Mutex);
        if (!fLoading->Done)
            return;
        create = fLoading->Create;
        if (create == nullptr)
            fPrepareError = fLoading->Error;
    }
    if (create != nullptr)
        fBackend.reset(create(this));
    // Open was called while the device was still loading, so its clip is opened, or its request
    // failed, only now.
    if (fOpen && !fClip) {
        if (fBackend)
            OpenClip();
        else
            FailRequest({ClipFault::NoDevice, 0, fPrepareError});
    }
}

// Closes the old clip before anything else, so a throw for an empty file name leaves the player
// closed.
void MediaPlayer::Open(qint64 paFromMs) {
    Close();
    fFailed = false;
    fFromMs = paFromMs;
    if (FileName.isEmpty())
        throw PlatformError(tr("No clip file name is given"));
    fOpen = true;
    UpdateFace();
    fWatch.start();
    Prepare();
    // A backend still loading opens the clip once it is made.
    FinishPreparing();
    // Needed when the backend stood already, as FinishPreparing then returns early; when it has
    // just made the backend, it has opened the clip itself and fClip is set.
    if (fBackend && !fClip)
        OpenClip();
    emit ModeChanged();
}

// The device tells its events later from the event loop, never from inside Open, so fClip is set
// before ClipReady or ClipFailed can use it.
void MediaPlayer::OpenClip() {
    fClip = fBackend->Open(FileNameBytes(FileName), *this, FitBound());
    RestartProgressClocks();
    if (fWantsPlaying)
        fClip->Play();
}

void MediaPlayer::Play() {
    if (!fOpen)
        return;
    // A request still running ends here, so that it gets its own Notify and is not merged with the
    // new one.
    if (fRequestActive)
        EndRequest();
    fRequestActive = true;
    fWantsPlaying = true;
    // When IsStalled holds, playing again takes the failure back; otherwise the mark stays until
    // the next Open.
    if (IsStalled())
        fFailed = false;
    if (fClip)
        fClip->Play();
    RestartProgressClocks();
    emit ModeChanged();
}

void MediaPlayer::Close() {
    const bool wasOpen = fOpen;
    fOpen = false;
    // Cleared without EndRequest, so closing gives no notice of its own; notices already counted
    // are still delivered.
    fRequestActive = false;
    fWantsPlaying = false;
    fWatch.stop();
    fCaption.stop();
    // The frames held here go first, so that the pipeline's teardown, which gives the heap's
    // free pages back, finds them freed.
    fFirstFrame.reset();
    if (fSurface)
        fSurface->Clear();
    fClip.reset();
    UpdateFace();
    if (wasOpen)
        emit ModeChanged();
}

TMPModes MediaPlayer::Mode() const {
    if (!fOpen)
        return TMPModes::mpNotReady;
    // Without a clip the device is either still loading, which counts as opening, or could not be
    // had, which counts as stopped.
    if (!fClip)
        return fFailed ? TMPModes::mpStopped : TMPModes::mpOpen;
    switch (fClip->State()) {
    case ClipState::Opening:
        return TMPModes::mpOpen;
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

double MediaPlayer::FrameRate() const {
    return fClip ? fClip->FrameRate() : 0;
}

void MediaPlayer::TogglePause() {
    const TMPModes mode = Mode();
    // Mode gives playing or paused only from a clip's state, so fClip is set in both branches. The
    // clip is called directly, not through Play, because resuming must not begin a new request.
    if (mode == TMPModes::mpPlaying)
        fClip->Pause();
    else if (mode == TMPModes::mpPaused)
        fClip->Play();
    else
        return;
    RestartProgressClocks();
    ShowCaption();
    emit ModeChanged();
}

void MediaPlayer::Skip(qint64 paMilliseconds) {
    const TMPModes mode = Mode();
    if (mode != TMPModes::mpPlaying && mode != TMPModes::mpPaused)
        return;
    // The clip holds the target within its ends: at 2000 ms, a skip of -5000 asks for -3000 and
    // shows the first frame.
    fClip->Seek(fClip->Position() + paMilliseconds);
    RestartProgressClocks();
    ShowCaption();
}

void MediaPlayer::StepFrames(int paFrames) {
    const TMPModes mode = Mode();
    if (mode != TMPModes::mpPlaying && mode != TMPModes::mpPaused)
        return;
    fClip->Step(paFrames);
    ShowCaption();
    // Stepping pauses a playing clip, so the mode changes only if it was not paused before.
    if (mode != TMPModes::mpPaused)
        emit ModeChanged();
}

void MediaPlayer::SetRate(double paRate) {
    const TMPModes mode = Mode();
    if (mode != TMPModes::mpPlaying && mode != TMPModes::mpPaused)
        return;
    // Held to the bounds, so 0.1 becomes 0.25 and 32 becomes 16. The value outlives the clip, and
    // ClipReady gives it to the next one.
    fRate = std::clamp(paRate, ClipControl::SlowestRate, ClipControl::FastestRate);
    fClip->SetRate(fRate);
    RestartProgressClocks();
    ShowCaption();
}

void MediaPlayer::SetFit(bool paFit) {
    fFit = paFit;
    if (fClip)
        fClip->FitWithin(FitBound());
}

QSize MediaPlayer::FitBound() const {
    return fFit ? PictureArea::Size : NaturalBound();
}

// The bound is in physical pixels: a screen of 1280 by 720 at a ratio of 1.5 gives 1920 by 1080.
// With no screen, the invalid size gives way to SmallestBound.
QSize MediaPlayer::NaturalBound() const {
    const QScreen *shown = fSurface ? fSurface->screen() : screen();
    const QSize screenPixels =
        shown != nullptr ? shown->size() * shown->devicePixelRatio() : QSize();
    return screenPixels.expandedTo(SmallestBound);
}

void MediaPlayer::ClipReady() {
    // Time spent opening must not count against the shorter limit that holds from here on.
    RestartProgressClocks();
    // A speed kept from the clip before shows from this clip's first frame on.
    if (fRate != ClipControl::NormalRate) {
        fClip->SetRate(fRate);
        fCaption.start();
    }
    if (fSurface && fFirstFrame)
        fSurface->ShowFrame(std::move(fFirstFrame));
    fFirstFrame.reset();
    // Seek requires an open clip, so the start position given to Open waits until now; the
    // exchange makes it count once.
    if (fFromMs > 0)
        fClip->Seek(std::exchange(fFromMs, 0));
    UpdateOverlay();
    emit ModeChanged();
}

void MediaPlayer::ClipStopped() {
    if (fRequestActive)
        EndRequest();
    emit ModeChanged();
}

void MediaPlayer::ClipFailed(const ClipFailure &paFailure) {
    FailRequest(paFailure);
}

// Also called when the device could not be loaded, hence the test of fClip. The failure is stored
// before any signal goes out, so receivers can read it.
void MediaPlayer::FailRequest(const ClipFailure &paFailure) {
    fFailed = true;
    fFailure = paFailure;
    if (fClip)
        fClip->Stop();
    if (fRequestActive)
        EndRequest();
    emit ModeChanged();
}

void MediaPlayer::FrameArrived(std::shared_ptr<const ClipFrame> paFrame) {
    fSinceFrame.start();
    // Held until the clip is ready, when its length, and the speed it plays at, are known.
    if (Mode() == TMPModes::mpOpen) {
        // A later frame that comes while still opening replaces the one held.
        fFirstFrame = std::move(paFrame);
        return;
    }
    if (fSurface)
        fSurface->ShowFrame(std::move(paFrame));
    UpdateOverlay();
}

void MediaPlayer::WatchProgress() {
    UpdateOverlay();
    // The clock runs only while the clip is meant to play: a pause, or a device still loading,
    // is no stall.
    if (!fRequestActive || !fClip || Mode() == TMPModes::mpPaused) {
        RestartProgressClocks();
        return;
    }
    const qint64 position = fClip->Position();
    if (position != fLastPosition) {
        fLastPosition = position;
        fSinceMove.start();
    }
    // A file cut short that has shown nothing by the stall limit is not slow but damaged.
    const int limit = Mode() == TMPModes::mpOpen && !fClip->IsCutShort()
                          ? ClipControl::OpenLimitMs
                          : ClipControl::StallLimitMs;
    // Either clock alone is enough: a playing clip whose frames still come but whose position has
    // stood for 3000 ms is stopped, at the next tick of the watch. An opening clip gets 10000 ms.
    if (fSinceFrame.elapsed() < limit && fSinceMove.elapsed() < limit)
        return;
    // The device does not always tell of a file that ends before its first frame.
    fFailed = true;
    // Taken before Stop, while the position still tells where the clip stood.
    fFailure = {fClip->IsCutShort() ? ClipFault::Damaged : ClipFault::Stalled, fClip->Position(),
                QString()};
    fClip->Stop();
    EndRequest();
    emit ModeChanged();
}

void MediaPlayer::RestartProgressClocks() {
    fSinceFrame.start();
    fSinceMove.start();
    fLastPosition = fClip ? fClip->Position() : -1;
}

void MediaPlayer::ShowCaption() {
    fCaption.start();
    UpdateOverlay();
}

// Derives bar and caption afresh from the current state, so it can be called at any time.
void MediaPlayer::UpdateOverlay() {
    if (!fSurface)
        return;
    const TMPModes mode = Mode();
    if (mode != TMPModes::mpPlaying && mode != TMPModes::mpPaused) {
        fSurface->SetProgress(0, 0);
        fSurface->SetCaption(QString());
        return;
    }
    const qint64 position = Position();
    const qint64 duration = Duration();
    fSurface->SetProgress(position, duration);
    // A single-shot timer is no longer active when its timeout arrives, so the call it makes here
    // hides the caption of a playing clip.
    const bool shown = fCaption.isActive() || mode == TMPModes::mpPaused;
    // Paused, the position shows the fraction of its second, so each step shows.
    const bool paused = mode == TMPModes::mpPaused;
    fSurface->SetCaption(
        shown ? ClipControl::CaptionText(position, duration, fRate, paused, FrameRate())
              : QString());
}

void MediaPlayer::UpdateFace() {
    setIcon(GlyphIcon(fOpen));
    setToolTip(fOpen ? fStopTip : fPlayTip);
    setAccessibleName(fOpen ? tr("Stop") : tr("Play"));
}

void MediaPlayer::EndRequest() {
    fRequestActive = false;
    // Counted rather than flagged, so two requests that end before the event loop turns still give
    // two notices.
    ++fPendingNotices;
    ScheduleNotice();
}

void MediaPlayer::ScheduleNotice() {
    // At most one delivery is queued at a time; DeliverNotice queues the next while any are left.
    // With two pending, the first delivery leaves one and schedules again.
    if (fDeliveryScheduled)
        return;
    fDeliveryScheduled = true;
    QMetaObject::invokeMethod(this, &MediaPlayer::DeliverNotice, Qt::QueuedConnection);
}

void MediaPlayer::DeliverNotice() {
    fDeliveryScheduled = false;
    if (fPendingNotices == 0)
        return;
    --fPendingNotices;
    // One notice per turn of the event loop, like one window message each.
    if (fPendingNotices > 0)
        ScheduleNotice();
    // Emitted last, with the count and the flag settled, since a receiver may call Play or Close
    // from here.
    emit Notify();
}
