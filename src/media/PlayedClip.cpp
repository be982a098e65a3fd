#include "PlayedClip.h"

#include "OwnerLink.h"

#include "ClipControl.h"
#include "ClipModule.h"
#include "FileNameBytes.h"
#include "PictureArea.h"
#include "PlatformError.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <mutex>
#include <utility>

namespace {

// How often a playing clip's progress is looked at and its position redrawn.
constexpr int WatchIntervalMs = 100;

} // namespace

struct PlayedClip::Loading {
    explicit Loading(PlayedClip *paOwner) : Link(paOwner) {}

    OwnerLink<PlayedClip> Link;
    std::mutex Mutex;
    bool Done = false;
    CreateClipBackendFunction Create = nullptr;
    QString Error; // why the module could not be loaded
};

PlayedClip::PlayedClip(QObject *paParent) : QObject(paParent) {
    fWatch.setInterval(WatchIntervalMs);
    connect(&fWatch, &QTimer::timeout, this, &PlayedClip::WatchProgress);
    fCaption.setSingleShot(true);
    fCaption.setInterval(ClipControl::CaptionShowMs);
    connect(&fCaption, &QTimer::timeout, this, &PlayedClip::UpdateOverlay);
}

PlayedClip::~PlayedClip() {
    if (fLoading)
        fLoading->Link.Cut();
    // Signals still go out while it closes; its receivers disconnect before it goes.
    Close();
    fBackend.reset();
    delete fSurface.data();
}

void PlayedClip::SetDisplay(QWidget *paDisplay) {
    delete fSurface.data();
    fSurface = paDisplay ? new MediaSurface(paDisplay) : nullptr;
    if (fSurface)
        connect(fSurface, &MediaSurface::Clicked, this, &PlayedClip::TogglePause);
}

void PlayedClip::Prepare() {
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
        loading->Link.Tell([](PlayedClip &paOwner) { paOwner.FinishPreparing(); });
    });
}

void PlayedClip::FinishPreparing() {
    if (fBackend || !fPrepareError.isEmpty())
        return;
    CreateClipBackendFunction create = nullptr;
    {
        std::lock_guard lock(fLoading->Mutex);
        if (!fLoading->Done)
            return;
        create = fLoading->Create;
        if (create == nullptr)
            fPrepareError = fLoading->Error;
    }
    if (create != nullptr)
        fBackend.reset(create(this));
    if (fOpen && !fClip) {
        if (fBackend)
            OpenClip();
        else
            FailRequest({ClipFault::NoDevice, 0, fPrepareError});
    }
}

void PlayedClip::Open(qint64 paFromMs) {
    Close();
    fFailed = false;
    fFromMs = paFromMs;
    if (FileName.isEmpty())
        throw PlatformError(tr("No clip file name is given"));
    fOpen = true;
    fWatch.start();
    Prepare();
    // A backend still loading opens the clip once it is made.
    FinishPreparing();
    if (fBackend && !fClip)
        OpenClip();
    emit ModeChanged();
}

void PlayedClip::OpenClip() {
    fClip = fBackend->Open(FileNameBytes(FileName), *this, FitBound());
    RestartProgressClocks();
    if (fWantsPlaying)
        fClip->Play();
}

void PlayedClip::Play() {
    if (!fOpen)
        return;
    if (fRequestActive)
        EndRequest();
    fRequestActive = true;
    fWantsPlaying = true;
    if (IsStalled())
        fFailed = false;
    if (fClip)
        fClip->Play();
    RestartProgressClocks();
    emit ModeChanged();
}

void PlayedClip::Close() {
    const bool wasOpen = fOpen;
    fOpen = false;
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
    if (wasOpen)
        emit ModeChanged();
}

TMPModes PlayedClip::Mode() const {
    if (!fOpen)
        return TMPModes::mpNotReady;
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

qint64 PlayedClip::Position() const {
    return fClip ? fClip->Position() : 0;
}

qint64 PlayedClip::Duration() const {
    return fClip ? fClip->Duration() : 0;
}

double PlayedClip::FrameRate() const {
    return fClip ? fClip->FrameRate() : 0;
}

void PlayedClip::TogglePause() {
    const TMPModes mode = Mode();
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

void PlayedClip::Skip(qint64 paMilliseconds) {
    const TMPModes mode = Mode();
    if (mode != TMPModes::mpPlaying && mode != TMPModes::mpPaused)
        return;
    fClip->Seek(fClip->Position() + paMilliseconds);
    RestartProgressClocks();
    ShowCaption();
}

void PlayedClip::StepFrames(int paFrames) {
    const TMPModes mode = Mode();
    if (mode != TMPModes::mpPlaying && mode != TMPModes::mpPaused)
        return;
    fClip->Step(paFrames);
    ShowCaption();
    if (mode != TMPModes::mpPaused)
        emit ModeChanged();
}

void PlayedClip::SetRate(double paRate) {
    const TMPModes mode = Mode();
    if (mode != TMPModes::mpPlaying && mode != TMPModes::mpPaused)
        return;
    fRate = std::clamp(paRate, ClipControl::SlowestRate, ClipControl::FastestRate);
    fClip->SetRate(fRate);
    RestartProgressClocks();
    ShowCaption();
}

void PlayedClip::SetFit(bool paFit) {
    fFit = paFit;
    if (fClip)
        fClip->FitWithin(FitBound());
}

QSize PlayedClip::FitBound() const {
    // Fitted, into the area the clip is shown in: the window's, or the whole screen.
    return fFit ? (fSurface ? fSurface->size() : PictureArea::Size) : NaturalBound();
}

QSize PlayedClip::NaturalBound() const {
    const QScreen *shown = fSurface ? fSurface->screen() : QGuiApplication::primaryScreen();
    const QSize screenPixels =
        shown != nullptr ? shown->size() * shown->devicePixelRatio() : QSize();
    return screenPixels.expandedTo(SmallestBound);
}

void PlayedClip::ClipReady() {
    RestartProgressClocks();
    // A speed kept from the clip before shows from this clip's first frame on.
    if (fRate != ClipControl::NormalRate) {
        fClip->SetRate(fRate);
        fCaption.start();
    }
    if (fSurface && fFirstFrame)
        fSurface->ShowFrame(std::move(fFirstFrame));
    fFirstFrame.reset();
    if (fFromMs > 0)
        fClip->Seek(std::exchange(fFromMs, 0));
    UpdateOverlay();
    emit ModeChanged();
}

void PlayedClip::ClipStopped() {
    if (fRequestActive)
        EndRequest();
    emit ModeChanged();
}

void PlayedClip::ClipFailed(const ClipFailure &paFailure) {
    FailRequest(paFailure);
}

void PlayedClip::FailRequest(const ClipFailure &paFailure) {
    fFailed = true;
    fFailure = paFailure;
    if (fClip)
        fClip->Stop();
    if (fRequestActive)
        EndRequest();
    emit ModeChanged();
}

void PlayedClip::FrameArrived(std::shared_ptr<const ClipFrame> paFrame) {
    fSinceFrame.start();
    // Held until the clip is ready, when its length, and the speed it plays at, are known.
    if (Mode() == TMPModes::mpOpen) {
        fFirstFrame = std::move(paFrame);
        return;
    }
    if (fSurface)
        fSurface->ShowFrame(std::move(paFrame));
    UpdateOverlay();
}

void PlayedClip::WatchProgress() {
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
    if (fSinceFrame.elapsed() < limit && fSinceMove.elapsed() < limit)
        return;
    // The device does not always tell of a file that ends before its first frame.
    fFailed = true;
    fFailure = {fClip->IsCutShort() ? ClipFault::Damaged : ClipFault::Stalled, fClip->Position(),
                QString()};
    fClip->Stop();
    EndRequest();
    emit ModeChanged();
}

void PlayedClip::RestartProgressClocks() {
    fSinceFrame.start();
    fSinceMove.start();
    fLastPosition = fClip ? fClip->Position() : -1;
}

void PlayedClip::ShowCaption() {
    fCaption.start();
    UpdateOverlay();
}

void PlayedClip::UpdateOverlay() {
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
    const bool shown = fCaption.isActive() || mode == TMPModes::mpPaused;
    // Paused, the position shows the fraction of its second, so each step shows.
    const bool paused = mode == TMPModes::mpPaused;
    fSurface->SetCaption(
        shown ? ClipControl::CaptionText(position, duration, fRate, paused, FrameRate())
              : QString());
}

void PlayedClip::EndRequest() {
    fRequestActive = false;
    ++fPendingNotices;
    ScheduleNotice();
}

void PlayedClip::ScheduleNotice() {
    if (fDeliveryScheduled)
        return;
    fDeliveryScheduled = true;
    QMetaObject::invokeMethod(this, &PlayedClip::DeliverNotice, Qt::QueuedConnection);
}

void PlayedClip::DeliverNotice() {
    fDeliveryScheduled = false;
    if (fPendingNotices == 0)
        return;
    --fPendingNotices;
    // One notice per turn of the event loop, like one window message each.
    if (fPendingNotices > 0)
        ScheduleNotice();
    emit Notify();
}
