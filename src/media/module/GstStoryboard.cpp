#include "GstStoryboard.h"

#include "AviHeaders.h"
#include "GstDecoderThreads.h"
#include "GstFault.h"
#include "GstFrame.h"
#include "GstFrameSink.h"
#include "GstStoryboardWalk.h"
#include "LiveClipObjects.h"

#include <gst/app/gstappsink.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// How long one step of a read may take before the clip counts as stuck: opening, or decoding
// the frame after a seek. The first clip of a session may load more of GStreamer meanwhile.
constexpr GstClockTime StepLimitNs = 10 * GST_SECOND;
// How long a failed state change waits for the error that says why.
constexpr GstClockTime ErrorPatienceNs = GST_SECOND;

struct PipelineDeleter {
    void operator()(GstElement *paPipeline) const {
        gst_element_set_state(paPipeline, GST_STATE_NULL);
        gst_object_unref(paPipeline);
    }
};
using OwnedPipeline = std::unique_ptr<GstElement, PipelineDeleter>;

// The sink the frames are pulled from: not in time with any clock.
GstElement *MakeFrameSink(QSize paBound) {
    GstElement *bin = MakeFrameSinkBin(paBound);
    if (bin == nullptr)
        return nullptr;
    GstElement *sink = gst_bin_get_by_name(GST_BIN(bin), FrameSinkName);
    g_object_set(sink, "sync", FALSE, "max-buffers", 1u, "enable-last-sample", FALSE, nullptr);
    gst_object_unref(sink);
    return bin;
}

// Only video is decoded: whatever else the clip holds comes out of the decoder bin as it is, and
// stays unlinked.
gboolean DecodeVideoAlone(GstElement *, GstPad *, GstCaps *paCaps, gpointer) {
    const GstStructure *kind = gst_caps_get_structure(paCaps, 0);
    return kind == nullptr || !g_str_has_prefix(gst_structure_get_name(kind), "audio/");
}

// The decoder bin's first video stream goes to the frame sink.
void LinkVideo(GstElement *, GstPad *paPad, gpointer paSinkBin) {
    GstCaps *caps = gst_pad_get_current_caps(paPad);
    if (caps == nullptr)
        caps = gst_pad_query_caps(paPad, nullptr);
    const GstStructure *kind = gst_caps_get_structure(caps, 0);
    const bool video = kind != nullptr && g_str_has_prefix(gst_structure_get_name(kind), "video/");
    gst_caps_unref(caps);
    if (!video)
        return;
    GstPad *sinkPad = gst_element_get_static_pad(static_cast<GstElement *>(paSinkBin), "sink");
    if (!gst_pad_is_linked(sinkPad))
        gst_pad_link(paPad, sinkPad);
    gst_object_unref(sinkPad);
}

// The failure the pipeline's bus tells of, or one the file's own state tells.
ClipFailure FailureOnBus(GstElement *paPipeline, const ClipFileExtent &paExtent) {
    ClipFailure failure;
    if (paExtent.Empty())
        failure.Fault = ClipFault::NoData;
    GstBus *bus = gst_element_get_bus(paPipeline);
    // The error may be posted just after the state change has failed.
    if (GstMessage *message = gst_bus_timed_pop_filtered(bus, ErrorPatienceNs, GST_MESSAGE_ERROR)) {
        GError *error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        if (error != nullptr) {
            failure = FailureOf(*error, paExtent, 0);
            g_error_free(error);
        }
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    return failure;
}

bool Abandoned(const StoryboardRequest &paRequest) {
    return paRequest.Abandoned != nullptr && paRequest.Abandoned->load();
}

// Effects: tells cell paCell paFrame's picture, or an unreadable cell for none.
void Tell(const StoryboardRequest &paRequest, int paCell, const QImage &paPicture,
          qint64 paTimeMs) {
    if (paRequest.FrameRead)
        paRequest.FrameRead(paCell, paPicture, paTimeMs);
}

// A seek to each cell's frame in turn, the frame prerolled: with every frame a key frame, the
// frame the cell's moment falls in; with frames between, the key frame nearest it, the seek
// asking for its middle.
void ReadBySeeks(GstElement *paPipeline, GstAppSink *paSink, const StoryboardRequest &paRequest,
                 gint64 paDuration, const AviKeyFrames &paKeys) {
    const bool nearestKey =
        !paKeys.Keys.empty() && static_cast<int>(paKeys.Keys.size()) < paKeys.Frames;
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT |
                                                 GST_SEEK_FLAG_SNAP_BEFORE);
    for (int index = 0; index < paRequest.Frames; ++index) {
        if (Abandoned(paRequest))
            return;
        gint64 at = paDuration * (2 * index + 1) / (2 * paRequest.Frames);
        if (nearestKey) {
            const double frame = double(paKeys.Frames) * (2 * index + 1) / (2 * paRequest.Frames);
            const int key = *std::min_element(
                paKeys.Keys.begin(), paKeys.Keys.end(), [frame](int paLeft, int paRight) {
                    return std::abs(paLeft - frame) < std::abs(paRight - frame);
                });
            at = static_cast<gint64>((key + 0.5) * double(paDuration) / paKeys.Frames);
        }
        GstSample *sample = nullptr;
        // The flushing seek has dropped the frame before by the time it returns.
        if (gst_element_seek_simple(paPipeline, GST_FORMAT_TIME, flags, at))
            sample = gst_app_sink_try_pull_preroll(paSink, StepLimitNs);
        if (sample == nullptr) {
            Tell(paRequest, index, QImage(), at / static_cast<gint64>(GST_MSECOND));
            continue;
        }
        const GstFrame frame(sample);
        // A copy of the few pixels, so the sample goes back to the pipeline at once.
        Tell(paRequest, index, frame.ToImage().copy(), frame.Time());
    }
}

// The clip played through without a clock from where opening left it, the frames of the cells
// alone reaching the sink, with a seek to a cell's moment wherever one passes over enough frames:
// each cell shows the frame its moment falls in, decoded forward from the key frame before.
void ReadByWalk(GstElement *paPipeline, GstElement *paSinkBin, GstAppSink *paSink,
                const StoryboardRequest &paRequest, gint64 paDuration, const AviKeyFrames &paKeys) {
    const int cells = paRequest.Frames;
    std::vector<GstClockTime> moments;
    for (int cell = 0; cell < cells; ++cell)
        moments.push_back(static_cast<GstClockTime>(paDuration * (2 * cell + 1) / (2 * cells)));
    const auto walk = std::make_shared<StoryboardWalk>(
        moments, WalkSeeks(paKeys.Frames, paKeys.Keys, cells),
        static_cast<GstClockTime>(std::max<gint64>(1, paDuration / paKeys.Frames)));
    GstPad *pad = gst_element_get_static_pad(paSinkBin, "sink");
    StoryboardWalk::Watch(walk, pad);
    gst_object_unref(pad);
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    bool playing = false;
    bool failed = false; // the last seek failed: nothing comes until the next
    int sought = -1;     // the cell the last seek was for
    int cell = 0;
    while (cell < cells) {
        if (Abandoned(paRequest))
            return;
        if (walk->Seeks(cell) && sought != cell) {
            sought = cell;
            walk->AwaitSeek(cell);
            failed = !gst_element_seek_simple(paPipeline, GST_FORMAT_TIME, flags,
                                              static_cast<gint64>(moments[cell]));
        }
        if (!failed && !playing)
            playing =
                gst_element_set_state(paPipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
        GstSample *sample =
            !failed && playing ? gst_app_sink_try_pull_sample(paSink, StepLimitNs) : nullptr;
        if (sample == nullptr) {
            // The stream ended or stuck: the cells up to the next seek are not to be had.
            const int next = walk->NextSeek(cell);
            for (; cell < next; ++cell)
                Tell(paRequest, cell, QImage(), static_cast<qint64>(moments[cell] / GST_MSECOND));
            continue;
        }
        const GstFrame frame(sample);
        const int until = walk->ServedUntil(cell, gst_sample_get_buffer(sample));
        if (until == cell)
            continue;
        const QImage picture = frame.ToImage().copy();
        for (; cell < until; ++cell)
            Tell(paRequest, cell, picture, frame.Time());
    }
}

} // namespace

bool ReadStoryboard(const StoryboardRequest &paRequest, ClipFailure &paFailure) {
    const ClipFileExtent extent = ReadClipFileExtent(paRequest.FileName);
    if (extent.NotRegular()) {
        paFailure = extent.NotRegularFailure();
        return false;
    }
    if (extent.Empty()) {
        paFailure = {ClipFault::NoData, 0, QString()};
        return false;
    }
    if (EndsBeforeItsFirstFrame(paRequest.FileName)) {
        paFailure = {ClipFault::Damaged, 0, QString()};
        return false;
    }
    GstElement *element = gst_pipeline_new(nullptr);
    GstElement *source = gst_element_factory_make("filesrc", nullptr);
    GstElement *decoder = gst_element_factory_make("decodebin", nullptr);
    GstElement *sinkBin = MakeFrameSink(paRequest.Bound);
    if (source == nullptr || decoder == nullptr || sinkBin == nullptr) {
        for (GstElement *made : {element, source, decoder, sinkBin})
            if (made != nullptr)
                gst_object_unref(gst_object_ref_sink(made));
        paFailure = {ClipFault::NoDevice, 0,
                     QStringLiteral("GStreamer's file source, decoder bin or app sink is missing")};
        return false;
    }
    OwnedPipeline pipeline(GST_ELEMENT(gst_object_ref_sink(element)));
    CountPipeline(element);
    g_object_set(source, "location", paRequest.FileName.constData(), nullptr);
    gst_bin_add_many(GST_BIN(element), source, decoder, sinkBin, nullptr);
    gst_element_link(source, decoder);
    BoundDecoderThreadsWithin(element);
    g_signal_connect(decoder, "autoplug-continue", G_CALLBACK(DecodeVideoAlone), nullptr);
    g_signal_connect(decoder, "pad-added", G_CALLBACK(LinkVideo), sinkBin);
    GstElement *frames = gst_bin_get_by_name(GST_BIN(sinkBin), FrameSinkName);
    // The pipeline holds the sink as long as it is used.
    gst_object_unref(frames);
    GstAppSink *sink = GST_APP_SINK(frames);

    gst_element_set_state(element, GST_STATE_PAUSED);
    const GstStateChangeReturn opened =
        gst_element_get_state(element, nullptr, nullptr, StepLimitNs);
    if (opened == GST_STATE_CHANGE_ASYNC) {
        paFailure = {extent.CutShort() ? ClipFault::Damaged : ClipFault::Stalled, 0, QString()};
        return false;
    }
    if (opened != GST_STATE_CHANGE_SUCCESS) {
        paFailure = FailureOnBus(element, extent);
        return false;
    }
    gint64 duration = 0;
    if (!gst_element_query_duration(element, GST_FORMAT_TIME, &duration) || duration <= 0) {
        paFailure = {ClipFault::Damaged, 0, QString()};
        return false;
    }
    if (Abandoned(paRequest))
        return true;
    if (paRequest.Opened)
        paRequest.Opened(duration / static_cast<gint64>(GST_MSECOND), extent.CutShort());

    const AviKeyFrames keys = ReadAviKeyFrames(paRequest.FileName);
    if (KeysSparserThanCells(keys.Frames, keys.Keys, paRequest.Frames))
        ReadByWalk(element, sinkBin, sink, paRequest, duration, keys);
    else
        ReadBySeeks(element, sink, paRequest, duration, keys);
    return true;
}
