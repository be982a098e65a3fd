#pragma once

#include "ClipDevice.h"
#include "MediaSurface.h"
#include "WorkerThreads.h"

#include <QPointer>
#include <QString>
#include <QToolButton>

#include <memory>

enum class TMPModes { mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen };

// A media player that is a single Play button. It opens one clip at a time, plays it onto the
// display widget it is given, and reports the end of every play request through Notify, always
// from the event loop and never from inside one of its own calls.
//
// The media device is loaded by Prepare or by the first Open, never by construction, so a window
// that plays nothing never loads it. Its libraries load on a thread of their own; only the media
// objects, which must live on the player's thread, are made there afterwards.
class MediaPlayer : public QToolButton, private ClipEvents {
    Q_OBJECT
public:
    explicit MediaPlayer(QWidget *parent = nullptr);
    // Closes an open clip; no notice is delivered once destruction has begun.
    ~MediaPlayer() override;

    // The widget the video is drawn in; the player draws on a surface child that fills it.
    void SetDisplay(QWidget *paDisplay);

    // Effects: starts loading the media device's libraries, unless already done, and returns;
    // its audio and video outputs are made from the event loop once they are loaded.
    void Prepare();
    bool IsPrepared() const { return fBackend != nullptr; }

    // The clip the next Open opens.
    QString FileName;

    // Closes a clip still open, then opens FileName and waits, taking no user input, until the
    // device is loaded and the clip is ready to play. Throws
    // PlatformError with the media device's error text, or "Unknown error code" when it gives none.
    void Open();
    // Plays from the current position (from the beginning when it stands at the end) and returns at
    // once. The request ends with one Notify: at the clip's end, when a newer Play replaces it, or
    // when playback fails. Does nothing when no clip is open. Throws PlatformError when the device
    // refuses to play an open clip; no notice follows then.
    void Play();
    // Stops and closes the clip, waiting; the running play request ends without a notice.
    void Close();
    TMPModes Mode() const;

    // Why playback or opening failed last; empty after a successful Open.
    QString ErrorText() const { return fErrorText; }
    MediaSurface *Surface() const { return fSurface; }
    qint64 Position() const;
    qint64 Duration() const;

    QSize sizeHint() const override { return {29, 25}; }

    // How long Open waits for the device's libraries to load; the first load of GStreamer's
    // registry on a new machine takes seconds.
    static constexpr int LoadDeadlineMs = 60000;

    // What the loading thread shares with the player; opaque outside the implementation.
    struct Loading;

signals:
    // The media device is loaded (or could not be): IsPrepared() tells which.
    void Prepared();
    // The Play button was pressed. Nothing plays unless the receiver opens and plays a clip.
    void Click();
    // A play request has ended; Mode() tells whether the clip still plays.
    void Notify();

private:
    void ClipStopped() override;
    void ClipFailed(const QString &paText) override;
    void FrameArrived(std::shared_ptr<const ClipFrame> paFrame) override;
    // Effects: makes the device's media objects once its libraries are loaded.
    void FinishPreparing();
    void WaitUntilPrepared();
    void EndRequest();
    void ScheduleNotice();
    void DeliverNotice();

    std::shared_ptr<Loading> fLoading;     // made by Prepare, shared with the loading thread
    std::unique_ptr<ClipBackend> fBackend; // made once loaded, lives as long as the player
    std::unique_ptr<OpenedClip> fClip;     // the open clip, or none
    QPointer<MediaSurface> fSurface;       // a child of the display, deleted with the player

    bool fOpening = false;
    bool fRequestActive = false;
    bool fDeliveryScheduled = false;
    int fPendingNotices = 0;
    QString fPrepareError;
    QString fErrorText;
    // Declared last, so it goes first: the player waits for a load under way before its parts go.
    WorkerThreads fLoader{1};
};
