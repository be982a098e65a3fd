#pragma once

#include "ClipDevice.h"
#include "MediaSurface.h"
#include "WorkerThreads.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

enum class TMPModes { mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen };

// The clip being played: it opens one clip at a time, plays it onto the display widget it is
// given, and reports the end of every play request through Notify, always from the event loop and
// never from inside one of its own calls. Nothing it does waits: opening, loading the device and
// stopping a stuck clip all go on while the window takes input. It has no button of its own; a
// PlayButton follows it.
//
// The media device is loaded by Prepare or by the first Open, never by construction, so a window
// that plays nothing never loads it. Its libraries load on a thread of their own; the backend is
// made on the clip's thread afterwards.
class PlayedClip : public QObject, private ClipEvents {
    Q_OBJECT
public:
    explicit PlayedClip(QObject *paParent = nullptr);
    // Closes an open clip; no notice is delivered once destruction has begun.
    ~PlayedClip() override;

    // The widget the video is drawn in; the clip draws on a surface child that fills it. None
    // plays the clip unseen.
    void SetDisplay(QWidget *paDisplay);

    // Effects: starts loading the media device's libraries, unless already done, and returns;
    // the backend is made from the event loop once they are loaded.
    void Prepare();
    bool IsPrepared() const { return fBackend != nullptr; }

    // The clip the next Open opens.
    QString FileName;

    // Requires: FileName is not empty, else throws PlatformError. Effects: closes a clip still
    // open and starts opening FileName, returning at once; Mode() is mpOpen until it is ready, and
    // its first frame shows once it is, then the one paFromMs into it when that is not 0. A clip
    // that cannot be opened ends the play request as a failure. It plays at the speed the clip
    // before it was left at.
    void Open(qint64 paFromMs = 0);
    // Effects: plays from the current position (from the beginning when it stands at the end),
    // once open, and returns at once. The request ends with one Notify: at the clip's end, when a
    // newer Play replaces it, when playback fails, or when the clip stalls (see IsStalled).
    // Does nothing when no clip is open.
    void Play();
    // Effects: stops and closes the clip, waiting; the running play request ends without a notice.
    void Close();
    TMPModes Mode() const;
    // True while a clip is open or being opened.
    bool IsOpen() const { return fOpen; }

    // Requires: mpPlaying or mpPaused, else they do nothing. Each shows the caption for a moment.
    // Effects: pauses a playing clip, plays a paused one.
    void TogglePause();
    // Effects: shows the frame paMilliseconds away (negative: back), within the clip.
    void Skip(qint64 paMilliseconds);
    // Effects: pauses on the frame paFrames away (negative: back), within the clip.
    void StepFrames(int paFrames);
    // Effects: plays at paRate times the clip's own speed, held within the slowest and fastest,
    // this clip and the ones opened after it.
    void SetRate(double paRate);
    double Rate() const { return fRate; }
    // Effects: on, the frames of a clip larger than the picture area (its display's size) come
    // scaled down whole into it by the media device, proportions kept, and stand top-left; off
    // (the default), at their own size up to NaturalBound(). It holds for the open clip, playing
    // or paused, and the ones opened after it.
    void SetFit(bool paFit);
    bool IsFit() const { return fFit; }
    // The largest frames come at, fit off: the screen's size, and never less than SmallestBound.
    // No screen shows more of a larger frame, and an 8K one would take 132 MB a copy in the
    // window; scaled down by the device, it never reaches the window at that size.
    QSize NaturalBound() const;

    // True when the last request ended in a failure, opening or playing; Failure() says why.
    bool HasFailed() const { return fFailed; }
    ClipFailure Failure() const { return fFailure; }
    // True when the last request ended because the clip stopped delivering pictures, its file
    // whole.
    bool IsStalled() const { return fFailed && fFailure.Fault == ClipFault::Stalled; }
    MediaSurface *Surface() const { return fSurface; }
    qint64 Position() const;
    qint64 Duration() const;
    // The open clip's frames a second; 0 while unknown.
    double FrameRate() const;

    // How long the device's libraries may take to load; the first load of GStreamer's registry on
    // a new machine takes seconds.
    static constexpr int LoadDeadlineMs = 60000;
    // Frames up to full HD always come at their own size: the closer look shows their own
    // pixels, on a small screen too, and they take 8 MB a copy.
    static constexpr QSize SmallestBound{1920, 1080};

    // What the loading thread shares with the clip; opaque outside the implementation.
    struct Loading;

signals:
    // A play request has ended; Mode() tells whether the clip still plays.
    void Notify();
    // Mode() or IsOpen() may have changed.
    void ModeChanged();

private:
    void ClipReady() override;
    void ClipStopped() override;
    void ClipFailed(const ClipFailure &paFailure) override;
    void FrameArrived(std::shared_ptr<const ClipFrame> paFrame) override;
    // Effects: makes the backend once its libraries are loaded, and opens a clip waiting for it.
    void FinishPreparing();
    void OpenClip();
    void FailRequest(const ClipFailure &paFailure);
    void EndRequest();
    void ScheduleNotice();
    void DeliverNotice();
    // Effects: a clip that plays without progress for the stall limit, or is still opening after
    // the open limit, is stopped as stalled.
    void WatchProgress();
    void RestartProgressClocks();
    // Effects: the caption shows for a moment from now on.
    void ShowCaption();
    void UpdateOverlay();
    // The bound the clip's frames are fitted within: the picture area, or NaturalBound().
    QSize FitBound() const;

    std::shared_ptr<Loading> fLoading;            // made by Prepare, shared with the loading thread
    std::unique_ptr<ClipBackend> fBackend;        // made once loaded, lives as long as the clip
    std::unique_ptr<OpenedClip> fClip;            // the open clip, or none
    std::shared_ptr<const ClipFrame> fFirstFrame; // held while the clip opens, shown once ready
    QPointer<MediaSurface> fSurface;              // a child of the display, deleted with the clip

    bool fOpen = false;
    bool fWantsPlaying = false;
    bool fRequestActive = false;
    bool fDeliveryScheduled = false;
    bool fFailed = false;
    int fPendingNotices = 0;
    double fRate = 1.0; // kept from clip to clip
    bool fFit = false;  // kept from clip to clip
    qint64 fFromMs = 0; // where the clip opening goes once ready; 0 for its start
    QString fPrepareError;
    ClipFailure fFailure;
    QTimer fWatch;             // turns while a clip is open
    QTimer fCaption;           // runs while the caption shows after a key
    QElapsedTimer fSinceFrame; // since the last new frame, or the last resume, seek or start
    QElapsedTimer fSinceMove;  // since the position last moved, likewise
    qint64 fLastPosition = -1;
    // Declared last, so it goes first: the clip waits for a load under way before its parts go.
    WorkerThreads fLoader{1};
};
