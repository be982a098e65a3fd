#include "GstDecoderThreads.h"

#include <algorithm>
#include <cstring>

namespace {

// What a decoder's threads may keep between them, in decoded frames' bytes.
constexpr double DecodeBudgetBytes = 128.0 * 1024 * 1024;
// Frames each thread keeps, measured on libav's H.264 decoder: about five, full HD and 8K alike.
constexpr int FramesPerThread = 5;
// Enough for full HD many times faster than it plays; more only add frames held.
constexpr int MostThreads = 4;
// A frame's bytes per pixel in 4:2:0, the decoders' usual output.
constexpr double BytesPerPixel = 1.5;

// The threads a decoder of paWidth x paHeight frames takes, on paProcessors processors.
int DecoderThreadsFor(int paWidth, int paHeight, int paProcessors) {
    const double frameBytes = std::max(1.0, double(paWidth) * double(paHeight) * BytesPerPixel);
    const int allowed = int(DecodeBudgetBytes / (FramesPerThread * frameBytes));
    return std::clamp(allowed, 1, std::max(1, std::min(MostThreads, paProcessors)));
}

GstPadProbeReturn OnDecoderCaps(GstPad *, GstPadProbeInfo *paInfo, gpointer paDecoder) {
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(paInfo);
    if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS)
        return GST_PAD_PROBE_OK;
    GstCaps *caps = nullptr;
    gst_event_parse_caps(event, &caps);
    const GstStructure *shape =
        caps != nullptr && gst_caps_get_size(caps) > 0 ? gst_caps_get_structure(caps, 0) : nullptr;
    int width = 0;
    int height = 0;
    // The decoder reads the count as it opens its codec, which this caps event makes it do.
    if (shape != nullptr && gst_structure_get_int(shape, "width", &width) &&
        gst_structure_get_int(shape, "height", &height))
        g_object_set(paDecoder, "max-threads",
                     DecoderThreadsFor(width, height, int(g_get_num_processors())), nullptr);
    return GST_PAD_PROBE_OK;
}

void BoundDecoder(GstElement *paElement) {
    GstElementFactory *factory = gst_element_get_factory(paElement);
    const gchar *name = factory != nullptr ? GST_OBJECT_NAME(factory) : nullptr;
    if (name == nullptr || std::strncmp(name, "avdec_", 6) != 0 ||
        g_object_class_find_property(G_OBJECT_GET_CLASS(paElement), "max-threads") == nullptr)
        return;
    GstPad *sink = gst_element_get_static_pad(paElement, "sink");
    if (sink == nullptr)
        return;
    // The pad belongs to the decoder, so the probe's data lives as long as it is called.
    gst_pad_add_probe(sink, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, OnDecoderCaps, paElement, nullptr);
    gst_object_unref(sink);
}

void OnElementSetup(GstElement *, GstElement *paElement, gpointer) {
    BoundDecoder(paElement);
}

void OnDeepElementAdded(GstBin *, GstBin *, GstElement *paElement, gpointer) {
    BoundDecoder(paElement);
}

} // namespace

void BoundDecoderThreads(GstElement *paPlaybin) {
    g_signal_connect(paPlaybin, "element-setup", G_CALLBACK(OnElementSetup), nullptr);
}

void BoundDecoderThreadsWithin(GstElement *paBin) {
    // Added before its state changes, so before any caps reach it.
    g_signal_connect(paBin, "deep-element-added", G_CALLBACK(OnDeepElementAdded), nullptr);
}
