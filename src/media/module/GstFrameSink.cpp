/*
 * Builds the video end of a pipeline: a bin that marks pixels as square, converts and scales
 * frames to fit a bound, and hands them to an app sink as BGRx.
 */
#include "GstFrameSink.h"

GstCaps *FitCaps(QSize paBound) {
    // A side of zero or less means no bound, as a range from 1 could not hold it.
    if (paBound.isEmpty())
        return gst_caps_new_empty_simple("video/x-raw");
    return gst_caps_new_simple("video/x-raw", "width", GST_TYPE_INT_RANGE, 1, paBound.width(),
                               "height", GST_TYPE_INT_RANGE, 1, paBound.height(),
                               "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
}

GstElement *MakeFrameSinkBin(QSize paBound) {
    // TRUE exposes the unlinked input as the bin's own pad; the names here must match
    // FitFilterName and FrameSinkName for the lookups below.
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
    // The property holds its own reference, so ours goes, as does the lookup's.
    gst_caps_unref(squareCaps);
    gst_object_unref(square);
    GstElement *fit = gst_bin_get_by_name(GST_BIN(bin), FitFilterName);
    GstCaps *fitCaps = FitCaps(paBound);
    g_object_set(fit, "caps", fitCaps, nullptr);
    gst_caps_unref(fitCaps);
    gst_object_unref(fit);
    GstElement *sink = gst_bin_get_by_name(GST_BIN(bin), FrameSinkName);
    GstCaps *caps = gst_caps_from_string("video/x-raw,format=BGRx");
    g_object_set(sink, "caps", caps, nullptr);
    gst_caps_unref(caps);
    gst_object_unref(sink);
    return bin;
}
