#pragma once

#include "ClipDevice.h"
#include "GstFault.h"

#include <QObject>

#include <gst/gst.h>

#include <functional>
#include <memory>

class WorkerThreads;

// One clip in a playbin of its own, its pictures taken by an app sink in BGRx, scaled on the
// pipeline's threads when they are fitted, and its sound by the system's default output (or none,
// where there is no device). The pipeline's threads hand frames
// and bus messages over through a mailbox; they are taken on the thread that made the clip. What
// may wait on the file (state changes, seeks, the teardown) runs on the closer's thread, in order,
// so a clip on a stalled disk never holds up the window.
class GstClip : public OpenedClip {
public:
    // Effects: starts opening the clip at the file name bytes paFileName, paused on its first
    // frame, its frames fitted within paFitBound (see FitWithin); paEvents hears how opening ends.
    // paCloser outlives the clip.
    GstClip(const QByteArray &paFileName, ClipEvents &paEvents, WorkerThreads &paCloser,
            QSize paFitBound);
    // Effects: nothing more reaches paEvents; the pipeline is torn down on the closer's thread.
    ~GstClip() override;
    GstClip(const GstClip &) = delete;
    GstClip &operator=(const GstClip &) = delete;

    void Play() override;
    void Pause() override;
    void Stop() override;
    ClipState State() const override { return fState; }
    qint64 Position() const override;
    qint64 Duration() const override { return static_cast<qint64>(fDurationNs / GST_MSECOND); }
    double FrameRate() const override;
    bool IsCutShort() const override { return fExtent.CutShort(); }
    void Seek(qint64 paMilliseconds) override;
    void Step(int paFrames) override;
    void SetRate(double paRate) override;
    void FitWithin(QSize paBound) override;

    // What the pipeline's threads share with the clip; opaque outside the implementation.
    struct Mailbox;
    // The pipeline, shared with the jobs on the closer's thread; the last one tears it down.
    struct Pipeline;

private:
    // Effects: pauses where the clip stands.
    void Hold();
    void TakeFrame();
    void DrainBus();
    void HandleMessage(GstMessage *paMessage);
    void BecomeReady();
    void Fail(const ClipFailure &paFailure);
    // Effects: the pipeline goes to paState; a refusal ends the clip as failed, from the event
    // loop.
    void ChangeState(GstState paState);
    // Effects: the pipeline goes to the paused state on the closer's thread, unless its file ends
    // before its first frame, which ends the clip as failed.
    void StartOpening(const QByteArray &paFileName);
    // Effects: paJob runs on the pipeline on the closer's thread, after those posted before it,
    // unless the clip's file was found to hold no frame.
    void Run(std::function<void(GstElement *)> paJob);
    // Effects: the pipeline goes to the null state on the closer's thread.
    void StopPipeline();
    // Effects: a flushing, frame-exact seek to the middle of frame paIndex at the present rate.
    void SeekToFrame(qint64 paIndex);
    // Effects: a flushing, accurate seek to paTarget at the present rate; frames from before it
    // are dropped until its own come.
    void SeekTo(GstClockTime paTarget);
    GstClockTime FrameDurationNs() const;
    qint64 LastFrameIndex() const;

    ClipEvents &fEvents;
    WorkerThreads &fCloser;
    std::shared_ptr<Pipeline> fPipeline; // shared with the jobs on the closer's thread
    GstElement *fElement;                // the pipeline's element, for queries on this thread
    std::shared_ptr<Mailbox> fMailbox;   // shared with the pipeline's callbacks
    QObject fPostBox; // receives the mailbox's calls; goes last, with whatever it has queued
    ClipState fState = ClipState::Opening;
    bool fWantsPlaying = false;
    bool fAtEnd = false;
    double fRate = 1.0;
    QSize fFitBound;            // empty: frames at their own size
    bool fRefitOnReady = false; // the bound changed while opening: the first frame shows again
    GstClockTime fDurationNs = 0;
    GstClockTime fFrameDurationNs = 0; // from the first frame's rate
    ClipFileExtent fExtent;            // read ahead of the pipeline
    qint64 fFrameIndex = 0;            // the frame shown, or the one a seek or step asked for
    GstClockTime fPendingStartNs = GST_CLOCK_TIME_NONE; // where the last seek starts, till it lands
    guint32 fPendingSeek = GST_SEQNUM_INVALID;          // the last seek's number
};
