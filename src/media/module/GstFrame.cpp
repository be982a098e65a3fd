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

namespace {

// A frame's pixels mapped for an image that reads them in place; counted as a frame, as the
// mapping holds the buffer until the last copy of the image goes. Only the buffer: the sink
// reuses the sample it handed over.
struct MappedFrame {
    GstVideoFrame Frame;
};

void ReleaseMappedFrame(void *paMapped) {
    auto *mapped = static_cast<MappedFrame *>(paMapped);
    gst_video_frame_unmap(&mapped->Frame);
    delete mapped;
    CountFrame(false);
}

} // namespace

QImage GstFrame::ToImage() const {
    GstVideoInfo info;
    GstBuffer *buffer = gst_sample_get_buffer(fSample);
    if (buffer == nullptr || !gst_video_info_from_caps(&info, gst_sample_get_caps(fSample)))
        return {};
    auto *mapped = new MappedFrame;
    if (!gst_video_frame_map(&mapped->Frame, &info, buffer, GST_MAP_READ)) {
        delete mapped;
        return {};
    }
    CountFrame(true);
    // BGRx in memory is Qt's RGB32 on a little-endian machine: read where the sink left it, not
    // copied on the window's thread.
    const GstVideoFrame &frame = mapped->Frame;
    return QImage(static_cast<const uchar *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                  GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
                  GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32, ReleaseMappedFrame,
                  mapped);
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
