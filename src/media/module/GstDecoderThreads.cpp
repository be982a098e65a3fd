#include "GstDecoderThreads.h"

#include <algorithm>
#include <cstring>

namespace {

// What a decoder's threads may keep between them, in decoded frames' bytes.
constexpr double DecodeBudgetBytes = 128.0 * 1024 * 1024;
// Frames each thread keeps, measured on libav's H.264 decoder: about five, full HD and 8K alike.
constexpr int FramesPerThread = 5;
// Enough for full HD many times faster than it plays; more only add frames held.
constexpr int MostThreadsPlaying = 4;
// Reading a clip through as fast as it decodes, as a storyboard does, more threads go faster
// while the budget allows: eight at full HD.
constexpr int MostThreadsReading = 8;
// A frame's bytes per pixel in 4:2:0, the decoders' usual output.
constexpr double BytesPerPixel = 1.5;

// The threads a decoder of paWidth x paHeight frames takes, on paProcessors processors, paMost at
// most.
int DecoderThreadsFor(int paWidth, int paHeight, int paProcessors, int paMost) {
    const double frameBytes = std::max(1.0, double(paWidth) * double(paHeight) * BytesPerPixel);
    const int allowed = int(DecodeBudgetBytes / (FramesPerThread * frameBytes));
    return std::clamp(allowed, 1, std::max(1, std::min(paMost, paProcessors)));
}

GstPadProbeReturn OnDecoderCaps(GstPad *paPad, GstPadProbeInfo *paInfo, gpointer paMost) {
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
        if (GstElement *decoder = gst_pad_get_parent_element(paPad)) {
            g_object_set(decoder, "max-threads",
                         DecoderThreadsFor(width, height, int(g_get_num_processors()),
                                           GPOINTER_TO_INT(paMost)),
                         nullptr);
            gst_object_unref(decoder);
        }
    return GST_PAD_PROBE_OK;
}

void BoundDecoder(GstElement *paElement, int paMost) {
    GstElementFactory *factory = gst_element_get_factory(paElement);
    const gchar *name = factory != nullptr ? GST_OBJECT_NAME(factory) : nullptr;
    if (name == nullptr || std::strncmp(name, "avdec_", 6) != 0 ||
        g_object_class_find_property(G_OBJECT_GET_CLASS(paElement), "max-threads") == nullptr)
        return;
    GstPad *sink = gst_element_get_static_pad(paElement, "sink");
    if (sink == nullptr)
        return;
    gst_pad_add_probe(sink, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, OnDecoderCaps,
                      GINT_TO_POINTER(paMost), nullptr);
    gst_object_unref(sink);
}

void OnElementSetup(GstElement *, GstElement *paElement, gpointer) {
    BoundDecoder(paElement, MostThreadsPlaying);
}

void OnDeepElementAdded(GstBin *, GstBin *, GstElement *paElement, gpointer) {
    BoundDecoder(paElement, MostThreadsReading);
}

} // namespace

void BoundDecoderThreads(GstElement *paPlaybin) {
    g_signal_connect(paPlaybin, "element-setup", G_CALLBACK(OnElementSetup), nullptr);
}

void BoundDecoderThreadsWithin(GstElement *paBin) {
    // Added before its state changes, so before any caps reach it.
    g_signal_connect(paBin, "deep-element-added", G_CALLBACK(OnDeepElementAdded), nullptr);
}
