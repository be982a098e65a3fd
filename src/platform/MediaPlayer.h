#pragma once

#include "MediaSurface.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QAudioOutput;
class QMediaPlayer;
class QToolButton;
class QVideoFrame;
class QVideoSink;

// Makes Qt Multimedia play through GStreamer unless the environment already names a backend.
// Call it before the first player is created.
void UseMediaBackend();

enum class TMPModes { mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen };

// A media player with a single Play button. It opens one clip at a time, plays it onto the display
// widget it is given, and reports the end of every play request through OnNotify, always from the
// event loop and never from inside one of its own calls.
//
// Pressing Play only calls OnClick: there is no default action after it, whatever DoDefault says,
// so a press never starts a clip twice.
class MediaPlayer : public QWidget {
    Q_OBJECT
public:
    explicit MediaPlayer(QWidget *parent = nullptr);
    // Closes an open clip; no notice is delivered once destruction has begun.
    ~MediaPlayer() override;

    // The widget the video is drawn in; the player draws on a surface child that fills it.
    void SetDisplay(QWidget *paDisplay);

    // The clip the next Open opens.
    QString FileName;

    // Closes a clip still open, then opens FileName and waits until it is ready to play. Throws
    // PlatformError with the media device's error text, or "Unknown error code" when it gives none.
    void Open();
    // Plays from the current position (from the beginning when it stands at the end) and returns at
    // once. The request ends with one notice: at the clip's end, when a newer Play replaces it, or
    // when playback fails. Does nothing when no clip is open.
    void Play();
    // Stops and closes the clip, waiting; the running play request ends without a notice.
    void Close();
    TMPModes Mode() const;

    std::function<void(bool &DoDefault)> OnClick;
    std::function<void()> OnNotify;

    QAbstractButton *PlayButton() const;
    // Why playback or opening failed last; empty after a successful Open.
    QString ErrorText() const { return fErrorText; }
    MediaSurface *Surface() const { return fSurface; }
    qint64 Position() const;
    qint64 Duration() const;

    QSize sizeHint() const override { return {29, 25}; }

protected:
    void resizeEvent(QResizeEvent *paEvent) override;

private:
    void PlayButtonClicked();
    void PlaybackStateChanged();
    void ErrorOccurred(const QString &paText);
    void FrameArrived(const QVideoFrame &paFrame);
    void EndRequest();
    void ScheduleNotice();
    void DeliverNotice();
    void Unload();

    QToolButton *fPlayButton = nullptr;
    // One backend player per opened clip: whatever an old clip still has queued (errors, state
    // changes) dies with it and cannot reach the next one.
    QMediaPlayer *fPlayer = nullptr;
    QAudioOutput *fAudio = nullptr;
    QVideoSink *fSink = nullptr;
    QPointer<MediaSurface> fSurface;

    bool fLoading = false;
    bool fRequestActive = false;
    bool fWaiting = false;
    bool fDeliveryScheduled = false;
    int fPendingNotices = 0;
    QString fLoadError;
    QString fErrorText;
};
