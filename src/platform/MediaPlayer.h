#pragma once

#include "ClipDevice.h"
#include "MediaSurface.h"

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
// that plays nothing never loads it.
class MediaPlayer : public QToolButton, private ClipEvents {
    Q_OBJECT
public:
    explicit MediaPlayer(QWidget *parent = nullptr);
    // Closes an open clip; no notice is delivered once destruction has begun.
    ~MediaPlayer() override;

    // The widget the video is drawn in; the player draws on a surface child that fills it.
    void SetDisplay(QWidget *paDisplay);

    // Effects: loads the media device with its audio and video outputs, unless already done.
    void Prepare();
    bool IsPrepared() const { return fBackend != nullptr; }

    // The clip the next Open opens.
    QString FileName;

    // Closes a clip still open, then opens FileName and waits until it is ready to play. Throws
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

signals:
    // The Play button was pressed. Nothing plays unless the receiver opens and plays a clip.
    void Click();
    // A play request has ended; Mode() tells whether the clip still plays.
    void Notify();

private:
    void ClipStopped() override;
    void ClipFailed(const QString &paText) override;
    void FrameArrived(std::shared_ptr<const ClipFrame> paFrame) override;
    void EndRequest();
    void ScheduleNotice();
    void DeliverNotice();

    std::unique_ptr<ClipBackend> fBackend; // made by Prepare, lives as long as the player
    std::unique_ptr<OpenedClip> fClip;     // the open clip, or none
    QPointer<MediaSurface> fSurface;       // a child of the display, deleted with the player

    bool fLoading = false;
    bool fRequestActive = false;
    bool fDeliveryScheduled = false;
    int fPendingNotices = 0;
    QString fPrepareError;
    QString fErrorText;
};
