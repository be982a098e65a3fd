#include "GstStoryboard.h"

#include "AviHeaders.h"
#include "GstFault.h"
#include "GstFrame.h"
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
// Playbin's flags: video alone, with its own colour conversion less the scaler, as for playing.
constexpr guint VideoOnlyFlags = 0x01 | 0x40;

struct PipelineDeleter {
    void operator()(GstElement *paPipeline) const {
        gst_element_set_state(paPipeline, GST_STATE_NULL);
        gst_object_unref(paPipeline);
    }
};
using OwnedPipeline = std::unique_ptr<GstElement, PipelineDeleter>;

// The sink the frames are pulled from: square pixels, one pass of conversion to BGRx and scaling
// within paBound, proportions kept; not in time with any clock.
GstElement *MakeFrameSink(QSize paBound) {
    GstElement *bin = gst_parse_bin_from_description(
        "capssetter name=square ! videoconvertscale add-borders=false ! capsfilter name=fit ! "
        "appsink name=frames",
        TRUE, nullptr);
    if (bin == nullptr)
        return nullptr;
    GstElement *square = gst_bin_get_by_name(GST_BIN(bin), "square");
    GstCaps *squareCaps =
        gst_caps_new_simple("video/x-raw", "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
    g_object_set(square, "caps", squareCaps, nullptr);
    gst_caps_unref(squareCaps);
    gst_object_unref(square);
    GstElement *fit = gst_bin_get_by_name(GST_BIN(bin), "fit");
    GstCaps *fitCaps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width",
                                           GST_TYPE_INT_RANGE, 1, paBound.width(), "height",
                                           GST_TYPE_INT_RANGE, 1, paBound.height(),
                                           "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
    g_object_set(fit, "caps", fitCaps, nullptr);
    gst_caps_unref(fitCaps);
    gst_object_unref(fit);
    GstElement *sink = gst_bin_get_by_name(GST_BIN(bin), "frames");
    g_object_set(sink, "sync", FALSE, "max-buffers", 1u, "enable-last-sample", FALSE, nullptr);
    gst_object_unref(sink);
    return bin;
}

GstAppSink *FrameSinkOf(GstElement *paPipeline) {
    GstElement *bin = nullptr;
    g_object_get(paPipeline, "video-sink", &bin, nullptr);
    if (bin == nullptr)
        return nullptr;
    GstElement *sink = gst_bin_get_by_name(GST_BIN(bin), "frames");
    gst_object_unref(bin);
    // The pipeline holds the sink as long as it is used.
    if (sink != nullptr)
        gst_object_unref(sink);
    return sink != nullptr ? GST_APP_SINK(sink) : nullptr;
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

} // namespace

bool ReadStoryboard(const StoryboardRequest &paRequest, ClipFailure &paFailure) {
    const ClipFileExtent extent = ReadClipFileExtent(paRequest.FileName);
    if (extent.Empty()) {
        paFailure = {ClipFault::NoData, 0, QString()};
        return false;
    }
    if (EndsBeforeItsFirstFrame(paRequest.FileName)) {
        paFailure = {ClipFault::Damaged, 0, QString()};
        return false;
    }
    GstElement *element = gst_element_factory_make("playbin", nullptr);
    if (element == nullptr) {
        paFailure = {ClipFault::NoDevice, 0, QStringLiteral("GStreamer's playbin is missing")};
        return false;
    }
    OwnedPipeline pipeline(GST_ELEMENT(gst_object_ref_sink(element)));
    CountPipeline(element);
    const QByteArray uri = "file://" + paRequest.FileName.toPercentEncoding("/");
    GstElement *sinkBin = MakeFrameSink(paRequest.Bound);
    g_object_set(element, "uri", uri.constData(), "flags", VideoOnlyFlags, "video-sink", sinkBin,
                 nullptr);
    GstAppSink *sink = FrameSinkOf(element);
    if (sink == nullptr) {
        paFailure = {ClipFault::NoDevice, 0, QStringLiteral("GStreamer's app sink is missing")};
        return false;
    }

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
        paRequest.Opened(duration / static_cast<gint64>(GST_MSECOND));

    // Seeks land on the key frame at or before the time asked for: with every frame a key frame,
    // on the frame the time falls in. With frames between key frames, the index says which key
    // frame is nearest, and the seek asks for the middle of that one.
    const AviKeyFrames keys = ReadAviKeyFrames(paRequest.FileName);
    const bool nearestKey = !keys.Keys.empty() && static_cast<int>(keys.Keys.size()) < keys.Frames;
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT |
                                                 GST_SEEK_FLAG_SNAP_BEFORE);
    for (int index = 0; index < paRequest.Frames; ++index) {
        if (Abandoned(paRequest))
            return true;
        gint64 at = duration * (2 * index + 1) / (2 * paRequest.Frames);
        if (nearestKey) {
            const double frame = double(keys.Frames) * (2 * index + 1) / (2 * paRequest.Frames);
            const int key = *std::min_element(
                keys.Keys.begin(), keys.Keys.end(), [frame](int paLeft, int paRight) {
                    return std::abs(paLeft - frame) < std::abs(paRight - frame);
                });
            at = static_cast<gint64>((key + 0.5) * double(duration) / keys.Frames);
        }
        GstSample *sample = nullptr;
        if (gst_element_seek_simple(element, GST_FORMAT_TIME, flags, at) &&
            gst_element_get_state(element, nullptr, nullptr, StepLimitNs) ==
                GST_STATE_CHANGE_SUCCESS)
            sample = gst_app_sink_try_pull_preroll(sink, 0);
        if (sample == nullptr) {
            if (paRequest.FrameRead)
                paRequest.FrameRead(index, QImage(), at / static_cast<gint64>(GST_MSECOND));
            continue;
        }
        const GstFrame frame(sample);
        // A copy of the few pixels, so the sample goes back to the pipeline at once.
        const QImage picture = frame.ToImage().copy();
        if (paRequest.FrameRead)
            paRequest.FrameRead(index, picture, frame.Time());
    }
    return true;
}
