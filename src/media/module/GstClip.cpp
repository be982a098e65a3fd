#include "GstClip.h"

#include "AviHeaders.h"
#include "GstDecoderThreads.h"
#include "GstFault.h"
#include "GstFrame.h"
#include "GstFrameSink.h"
#include "LiveClipObjects.h"
#include "WorkerThreads.h"

#include <QUrl>

#include <malloc.h>

#include <gst/app/gstappsink.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace {
// Used until the first frame tells the clip's own rate.
constexpr GstClockTime kDefaultFrameDurationNs = 40 * GST_MSECOND;
} // namespace

struct GstClip::Mailbox {
    std::mutex Mutex;
    GstClip *Clip = nullptr;    // none once the clip closes
    GstSample *Frame = nullptr; // the newest frame not yet taken; owned
    bool FramePosted = false;
    // The bus's messages not yet handled, taken off the bus as they are posted; owned.
    std::vector<GstMessage *> Messages;

    ~Mailbox() {
        if (Frame != nullptr)
            gst_sample_unref(Frame);
        for (GstMessage *message : Messages)
            gst_message_unref(message);
    }
    // Effects: keeps paSample as the newest frame and has the clip take it; older untaken frames
    // are dropped, so a busy window skips frames rather than queueing them.
    void PostFrame(GstSample *paSample) {
        std::unique_lock lock(Mutex);
        // Nobody takes frames once the clip has closed.
        if (Clip == nullptr) {
            lock.unlock();
            gst_sample_unref(paSample);
            return;
        }
        if (Frame != nullptr)
            gst_sample_unref(Frame);
        Frame = paSample;
        if (FramePosted)
            return;
        FramePosted = true;
        QMetaObject::invokeMethod(
            &Clip->fPostBox, [clip = Clip] { clip->TakeFrame(); }, Qt::QueuedConnection);
    }
    // Effects: the clip ends as failed: the pipeline refused a state change.
    void PostRefusal() {
        std::lock_guard lock(Mutex);
        if (Clip == nullptr)
            return;
        QMetaObject::invokeMethod(
            &Clip->fPostBox,
            [clip = Clip] {
                // The error that says why is on the bus, or on its way; without one the device
                // gave none.
                clip->DrainBus();
                clip->Fail(ClipFailure{});
            },
            Qt::QueuedConnection);
    }
    // Effects: the clip ends as failed for paFailure, found before the pipeline opened it.
    void PostFailure(const ClipFailure &paFailure) {
        std::lock_guard lock(Mutex);
        if (Clip == nullptr)
            return;
        QMetaObject::invokeMethod(
            &Clip->fPostBox, [clip = Clip, paFailure] { clip->Fail(paFailure); },
            Qt::QueuedConnection);
    }
    // Effects: keeps paMessage, whose reference it takes over, for the clip and has it handled;
    // drops it once the clip has closed.
    void PostMessage(GstMessage *paMessage) {
        std::unique_lock lock(Mutex);
        if (Clip == nullptr) {
            lock.unlock();
            gst_message_unref(paMessage);
            return;
        }
        Messages.push_back(paMessage);
        if (Messages.size() == 1)
            QMetaObject::invokeMethod(
                &Clip->fPostBox, [clip = Clip] { clip->DrainBus(); }, Qt::QueuedConnection);
    }
};

struct GstClip::Pipeline {
    GstElement *Element;  // owned: one reference
    bool Stopped = false; // set to the null state by a job on the closer's thread
    // Its file holds no frame or is no regular file: it is never started, only stopped.
    bool NoFrame = false;
    // A pipeline never stopped, its jobs dropped as the backend went, may have a thread stuck in
    // the file system: stopping it could wait for good, so it is left as it is.
    ~Pipeline() {
        if (!Stopped)
            return;
        GstBus *bus = gst_element_get_bus(Element);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        gst_object_unref(Element);
        // What the pipeline's threads freed stays with their heaps, which keep the free pages for
        // the next allocation; given back now, a closed clip leaves the process as it found it.
        malloc_trim(0);
    }
};

namespace {

using SharedMailbox = std::shared_ptr<GstClip::Mailbox>;

GstClip::Mailbox &MailboxOf(gpointer paData) {
    return **static_cast<SharedMailbox *>(paData);
}

void ReleaseMailbox(gpointer paData) {
    delete static_cast<SharedMailbox *>(paData);
}

GstFlowReturn OnPreroll(GstAppSink *paSink, gpointer paData) {
    if (GstSample *sample = gst_app_sink_pull_preroll(paSink))
        MailboxOf(paData).PostFrame(sample);
    return GST_FLOW_OK;
}

GstFlowReturn OnSample(GstAppSink *paSink, gpointer paData) {
    if (GstSample *sample = gst_app_sink_pull_sample(paSink))
        MailboxOf(paData).PostFrame(sample);
    return GST_FLOW_OK;
}

// Every message goes to the mailbox as it is posted; the bus keeps none. A message dropped here is
// the handler's to release, and each holds the element that posted it: one never released would
// keep the whole pipeline alive.
GstBusSyncReply OnBusMessage(GstBus *, GstMessage *paMessage, gpointer paData) {
    MailboxOf(paData).PostMessage(paMessage);
    return GST_BUS_DROP;
}

// Playbin's own video conversion, the colour conversion less the scaler, which fails on clips
// that declare a pixel aspect ratio it cannot take (some uncompressed ones do).
constexpr guint NativeVideoFlag = 0x40;

// Effects: the video sink's fitting filter takes paCaps; the stream renegotiates at its next frame.
void SetFitCaps(GstElement *paPipeline, GstCaps *paCaps) {
    GstElement *sink = nullptr;
    g_object_get(paPipeline, "video-sink", &sink, nullptr);
    if (sink == nullptr)
        return;
    if (GstElement *fit = gst_bin_get_by_name(GST_BIN(sink), FitFilterName)) {
        g_object_set(fit, "caps", paCaps, nullptr);
        gst_object_unref(fit);
    }
    gst_object_unref(sink);
}

// The sink the frames are taken from: one frame deep, in time with the clock, dropping late
// frames and telling the decoder to skip them when it falls behind.
GstElement *MakeVideoSink(const SharedMailbox &paMailbox, QSize paFitBound) {
    GstElement *bin = MakeFrameSinkBin(paFitBound);
    if (bin == nullptr)
        return nullptr;
    GstElement *sink = gst_bin_get_by_name(GST_BIN(bin), FrameSinkName);
    g_object_set(sink, "max-buffers", 1u, "drop", TRUE, "sync", TRUE, "qos", TRUE,
                 "enable-last-sample", FALSE, nullptr);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = OnPreroll;
    callbacks.new_sample = OnSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, new SharedMailbox(paMailbox),
                               ReleaseMailbox);
    gst_object_unref(sink);
    return bin;
}

} // namespace

GstClip::GstClip(const QByteArray &paFileName, ClipEvents &paEvents, WorkerThreads &paCloser,
                 QSize paFitBound)
    : fEvents(paEvents), fCloser(paCloser), fElement(gst_element_factory_make("playbin", nullptr)),
      fMailbox(std::make_shared<Mailbox>()), fFitBound(paFitBound) {
    fMailbox->Clip = this;
    if (fElement == nullptr) {
        QMetaObject::invokeMethod(
            &fPostBox,
            [this] {
                Fail({ClipFault::NoDevice, 0, QStringLiteral("GStreamer's playbin is missing")});
            },
            Qt::QueuedConnection);
        return;
    }
    fPipeline.reset(new Pipeline{GST_ELEMENT(gst_object_ref_sink(fElement))});
    CountPipeline(fElement);
    BoundDecoderThreads(fElement);
    // Percent-encoded from the bytes themselves, so a name that is not UTF-8 stays exact.
    const QByteArray uri = "file://" + paFileName.toPercentEncoding("/");
    g_object_set(fElement, "uri", uri.constData(), nullptr);
    if (GstElement *sink = MakeVideoSink(fMailbox, fFitBound)) {
        guint flags = 0;
        g_object_get(fElement, "flags", &flags, nullptr);
        g_object_set(fElement, "video-sink", sink, "flags", flags | NativeVideoFlag, nullptr);
    }
    // The system's default output unless another is named, as the tests name one that needs no
    // sound device.
    const QByteArray audioSink = qgetenv("ORVANTA_AUDIO_SINK");
    if (!audioSink.isEmpty())
        if (GstElement *sink = gst_element_factory_make(audioSink.constData(), nullptr))
            g_object_set(fElement, "audio-sink", sink, nullptr);
    GstBus *bus = gst_element_get_bus(fElement);
    gst_bus_set_sync_handler(bus, OnBusMessage, new SharedMailbox(fMailbox), ReleaseMailbox);
    gst_object_unref(bus);
    StartOpening(paFileName);
}

GstClip::~GstClip() {
    // What the mailbox still holds goes now: a message holds the element that posted it, whose
    // callbacks hold the mailbox, so a message left behind would keep the whole pipeline alive.
    GstSample *frame = nullptr;
    std::vector<GstMessage *> messages;
    {
        std::lock_guard lock(fMailbox->Mutex);
        fMailbox->Clip = nullptr;
        std::swap(frame, fMailbox->Frame);
        std::swap(messages, fMailbox->Messages);
    }
    if (frame != nullptr)
        gst_sample_unref(frame);
    for (GstMessage *message : messages)
        gst_message_unref(message);
    // The last job on the closer's thread tears the pipeline down.
    if (fPipeline)
        StopPipeline();
}

void GstClip::Run(std::function<void(GstElement *)> paJob) {
    fCloser.Post([pipeline = fPipeline, job = std::move(paJob)] {
        if (!pipeline->NoFrame)
            job(pipeline->Element);
    });
}

void GstClip::StartOpening(const QByteArray &paFileName) {
    // A clip cut right after its headers is told apart before it starts: its demuxer may fail
    // while the decoder bin is still trying it, which swallows the error and leaves the clip
    // opening until the stall guard ends it.
    // What the file says of itself goes ahead of the pipeline too, so it is known before any of
    // the pipeline's messages is handled.
    fCloser.Post([pipeline = fPipeline, mailbox = fMailbox, fileName = paFileName] {
        const ClipFileExtent extent = ReadClipFileExtent(fileName);
        {
            std::lock_guard lock(mailbox->Mutex);
            if (GstClip *clip = mailbox->Clip)
                QMetaObject::invokeMethod(
                    &clip->fPostBox, [clip, extent] { clip->fExtent = extent; },
                    Qt::QueuedConnection);
        }
        if (extent.NotRegular()) {
            pipeline->NoFrame = true;
            mailbox->PostFailure(extent.NotRegularFailure());
        } else if (EndsBeforeItsFirstFrame(fileName)) {
            // Cut short right at its start.
            pipeline->NoFrame = true;
            mailbox->PostFailure({ClipFault::Damaged, 0, QString()});
        }
    });
    ChangeState(GST_STATE_PAUSED);
}

void GstClip::StopPipeline() {
    fCloser.Post([pipeline = fPipeline] {
        gst_element_set_state(pipeline->Element, GST_STATE_NULL);
        pipeline->Stopped = true;
    });
}

void GstClip::Play() {
    // Stopped at its end, the clip plays again from the beginning; stopped otherwise, never.
    if ((fState == ClipState::Stopped && !fAtEnd) || !fPipeline)
        return;
    fWantsPlaying = true;
    if (fAtEnd)
        SeekToFrame(0);
    if (fState != ClipState::Opening)
        fState = ClipState::Playing;
    ChangeState(GST_STATE_PLAYING);
}

void GstClip::Pause() {
    const bool wasPlaying = fState == ClipState::Playing;
    Hold();
    // Paused, the sink would show the next frame; this one is shown again instead.
    if (wasPlaying)
        SeekToFrame(fFrameIndex);
}

void GstClip::Hold() {
    if (fState == ClipState::Stopped || !fPipeline)
        return;
    fWantsPlaying = false;
    if (fState != ClipState::Opening)
        fState = ClipState::Paused;
    ChangeState(GST_STATE_PAUSED);
}

void GstClip::Stop() {
    fState = ClipState::Stopped;
    if (fPipeline)
        StopPipeline();
}

qint64 GstClip::Position() const {
    if (fState == ClipState::Opening || !fPipeline)
        return 0;
    if (fAtEnd)
        return Duration();
    // Paused, the clip stands where the frame on the display, or the one asked for, stands.
    if (fState == ClipState::Paused)
        return static_cast<qint64>(fFrameIndex * FrameDurationNs() / GST_MSECOND);
    gint64 position = 0;
    if (!gst_element_query_position(fElement, GST_FORMAT_TIME, &position) || position < 0)
        return static_cast<qint64>(fFrameIndex * FrameDurationNs() / GST_MSECOND);
    return std::min<qint64>(position / GST_MSECOND, Duration());
}

void GstClip::Seek(qint64 paMilliseconds) {
    if (fState == ClipState::Opening || fState == ClipState::Stopped)
        return;
    const auto ns = static_cast<GstClockTime>(std::max<qint64>(paMilliseconds, 0)) * GST_MSECOND;
    SeekToFrame(static_cast<qint64>(ns / FrameDurationNs()));
}

void GstClip::Step(int paFrames) {
    if (fState == ClipState::Opening || fState == ClipState::Stopped)
        return;
    Hold();
    SeekToFrame(fFrameIndex + paFrames);
}

void GstClip::SetRate(double paRate) {
    if (fState == ClipState::Opening || fState == ClipState::Stopped || paRate <= 0)
        return;
    fRate = paRate;
    g_object_set(fElement, "mute", paRate != 1.0, nullptr);
    gint64 position = 0;
    if (!gst_element_query_position(fElement, GST_FORMAT_TIME, &position) || position < 0)
        position = static_cast<gint64>(fFrameIndex * FrameDurationNs());
    SeekTo(static_cast<GstClockTime>(position));
}

void GstClip::FitWithin(QSize paBound) {
    if (paBound == fFitBound || !fPipeline)
        return;
    fFitBound = paBound;
    // Held by the job, so a job dropped as the backend goes lets them go too.
    std::shared_ptr<GstCaps> caps(FitCaps(paBound), gst_caps_unref);
    Run([caps](GstElement *paPipeline) { SetFitCaps(paPipeline, caps.get()); });
    // A playing clip's next frame comes at the new size; a paused one has no next frame, so its
    // own is decoded again.
    if (fState == ClipState::Paused)
        SeekToFrame(fFrameIndex);
    else if (fState == ClipState::Opening)
        fRefitOnReady = true;
}

void GstClip::SeekToFrame(qint64 paIndex) {
    fFrameIndex = std::clamp<qint64>(paIndex, 0, LastFrameIndex());
    fAtEnd = false;
    // The middle of the frame: the one before ends strictly before it, whatever the rounding of
    // the stream's times, and an accurate seek decodes from the key frame before it.
    const GstClockTime frame = FrameDurationNs();
    const GstClockTime target = static_cast<GstClockTime>(fFrameIndex) * frame + frame / 2;
    SeekTo(target);
}

void GstClip::SeekTo(GstClockTime paTarget) {
    GstEvent *seek = gst_event_new_seek(
        fRate, GST_FORMAT_TIME,
        static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), GST_SEEK_TYPE_SET,
        static_cast<gint64>(paTarget), GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
    fPendingStartNs = paTarget;
    fPendingSeek = gst_event_get_seqnum(seek);
    // Held by the job, so a job dropped as the backend goes lets it go too.
    std::shared_ptr<GstEvent> held(seek, gst_event_unref);
    Run([held](GstElement *paPipeline) {
        gst_element_send_event(paPipeline, gst_event_ref(held.get()));
    });
}

double GstClip::FrameRate() const {
    return fFrameDurationNs > 0 ? double(GST_SECOND) / double(fFrameDurationNs) : 0;
}

GstClockTime GstClip::FrameDurationNs() const {
    return fFrameDurationNs > 0 ? fFrameDurationNs : kDefaultFrameDurationNs;
}

qint64 GstClip::LastFrameIndex() const {
    if (fDurationNs == 0)
        return 0;
    return static_cast<qint64>((fDurationNs - 1) / FrameDurationNs());
}

void GstClip::TakeFrame() {
    GstSample *sample = nullptr;
    {
        std::lock_guard lock(fMailbox->Mutex);
        std::swap(sample, fMailbox->Frame);
        fMailbox->FramePosted = false;
    }
    if (sample == nullptr)
        return;
    if (fState == ClipState::Stopped) {
        gst_sample_unref(sample);
        return;
    }
    auto frame = std::make_shared<GstFrame>(sample);
    // Frames from before the last seek may still be on their way: only the seek's own count.
    if (GST_CLOCK_TIME_IS_VALID(fPendingStartNs)) {
        if (frame->SegmentStartNs() != fPendingStartNs)
            return;
        fPendingStartNs = GST_CLOCK_TIME_NONE;
    }
    if (fFrameDurationNs == 0)
        fFrameDurationNs = frame->FrameDurationNs();
    fFrameIndex = frame->Index();
    fEvents.FrameArrived(std::move(frame));
}

void GstClip::DrainBus() {
    std::vector<GstMessage *> messages;
    {
        std::lock_guard lock(fMailbox->Mutex);
        std::swap(messages, fMailbox->Messages);
    }
    for (GstMessage *message : messages) {
        HandleMessage(message);
        gst_message_unref(message);
    }
}

void GstClip::HandleMessage(GstMessage *paMessage) {
    if (fState == ClipState::Stopped)
        return;
    switch (GST_MESSAGE_TYPE(paMessage)) {
    case GST_MESSAGE_ERROR: {
        GError *error = nullptr;
        gst_message_parse_error(paMessage, &error, nullptr);
        const ClipFailure failure = error ? FailureOf(*error, fExtent, Position()) : ClipFailure{};
        if (error)
            g_error_free(error);
        Fail(failure);
        break;
    }
    case GST_MESSAGE_EOS:
        // The demuxer ends a cut file where its data ends, as if that were the clip's end.
        if (fExtent.CutShort()) {
            Fail({ClipFault::Damaged, Duration(), QString()});
            break;
        }
        fAtEnd = true;
        fState = ClipState::Stopped;
        fEvents.ClipStopped();
        break;
    case GST_MESSAGE_ASYNC_DONE:
        // The last seek has landed, and its frame came before this; should its segment have
        // started elsewhere, the frames after it count all the same.
        if (gst_message_get_seqnum(paMessage) == fPendingSeek)
            fPendingStartNs = GST_CLOCK_TIME_NONE;
        if (fState == ClipState::Opening)
            BecomeReady();
        break;
    case GST_MESSAGE_DURATION_CHANGED: {
        gint64 duration = 0;
        if (gst_element_query_duration(fElement, GST_FORMAT_TIME, &duration) && duration > 0)
            fDurationNs = static_cast<GstClockTime>(duration);
        break;
    }
    default:
        break;
    }
}

void GstClip::BecomeReady() {
    gint64 duration = 0;
    if (gst_element_query_duration(fElement, GST_FORMAT_TIME, &duration) && duration > 0)
        fDurationNs = static_cast<GstClockTime>(duration);
    fState = fWantsPlaying ? ClipState::Playing : ClipState::Paused;
    // The first frame may have come at the size asked for before.
    if (fRefitOnReady && fState == ClipState::Paused)
        SeekToFrame(fFrameIndex);
    fRefitOnReady = false;
    fEvents.ClipReady();
}

void GstClip::Fail(const ClipFailure &paFailure) {
    if (fState == ClipState::Stopped)
        return;
    Stop();
    fEvents.ClipFailed(paFailure);
}

void GstClip::ChangeState(GstState paState) {
    Run([paState, mailbox = fMailbox](GstElement *paPipeline) {
        if (gst_element_set_state(paPipeline, paState) == GST_STATE_CHANGE_FAILURE)
            mailbox->PostRefusal();
    });
}
