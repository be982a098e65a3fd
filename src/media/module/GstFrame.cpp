#include "GstFrame.h"

#include "LiveClipObjects.h"

#include <gst/video/video.h>

GstFrame::GstFrame(GstSample *paSample) : fSample(paSample) {
    CountFrame(true);
    GstVideoInfo info;
    if (gst_video_info_from_caps(&info, gst_sample_get_caps(fSample)) &&
        GST_VIDEO_INFO_FPS_N(&info) > 0 && GST_VIDEO_INFO_FPS_D(&info) > 0) {
        fRateNumerator = GST_VIDEO_INFO_FPS_N(&info);
        fRateDenominator = GST_VIDEO_INFO_FPS_D(&info);
    }
}

GstFrame::~GstFrame() {
    CountFrame(false);
    gst_sample_unref(fSample);
}

QSize GstFrame::Size() const {
    GstVideoInfo info;
    if (!gst_video_info_from_caps(&info, gst_sample_get_caps(fSample)))
        return {};
    return {GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info)};
}

QImage GstFrame::ToImage() const {
    GstVideoInfo info;
    GstBuffer *buffer = gst_sample_get_buffer(fSample);
    if (buffer == nullptr || !gst_video_info_from_caps(&info, gst_sample_get_caps(fSample)))
        return {};
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ))
        return {};
    // BGRx in memory is Qt's RGB32 on a little-endian machine; copied, as the sample goes.
    const QImage image(static_cast<const uchar *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                       GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
                       GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32);
    QImage copy = image.copy();
    gst_video_frame_unmap(&frame);
    return copy;
}

GstClockTime GstFrame::TimeNs() const {
    GstBuffer *buffer = gst_sample_get_buffer(fSample);
    if (buffer == nullptr || !GST_BUFFER_PTS_IS_VALID(buffer))
        return 0;
    return GST_BUFFER_PTS(buffer);
}

GstClockTime GstFrame::FrameDurationNs() const {
    if (fRateNumerator == 0)
        return 0;
    return gst_util_uint64_scale_int(GST_SECOND, fRateDenominator, fRateNumerator);
}

qint64 GstFrame::Index() const {
    if (fRateNumerator == 0)
        return 0;
    return static_cast<qint64>(
        gst_util_uint64_scale(TimeNs(), fRateNumerator, GST_SECOND * fRateDenominator));
}

GstClockTime GstFrame::StartNs() const {
    if (fRateNumerator == 0)
        return TimeNs();
    return gst_util_uint64_scale(static_cast<guint64>(Index()), GST_SECOND * fRateDenominator,
                                 fRateNumerator);
}

GstClockTime GstFrame::SegmentStartNs() const {
    const GstSegment *segment = gst_sample_get_segment(fSample);
    return segment != nullptr ? segment->start : GST_CLOCK_TIME_NONE;
}
