#pragma once

#include "ClipDevice.h"

#include <gst/gst.h>

// A decoded frame as the sink handed it over, in BGRx; holds its sample until it is drawn, and
// the image drawn holds its buffer on.
class GstFrame : public ClipFrame {
public:
    // Takes over paSample's reference.
    explicit GstFrame(GstSample *paSample);
    ~GstFrame() override;
    GstFrame(const GstFrame &) = delete;
    GstFrame &operator=(const GstFrame &) = delete;

    QSize Size() const override;
    QImage ToImage() const override;
    // Where the frame begins, though a seek into its middle starts it there.
    qint64 Time() const override { return static_cast<qint64>(StartNs() / GST_MSECOND); }
    // The frame's number in the clip, counted from 0 at its frame rate.
    qint64 Index() const;
    GstClockTime StartNs() const;
    // Where the segment the frame came in begins: the place a seek asked for.
    GstClockTime SegmentStartNs() const;
    // How long one frame of the clip lasts, from its frame rate; 0 when it has none.
    GstClockTime FrameDurationNs() const;

private:
    // When the frame is shown, in nanoseconds; 0 when the sink gave no time.
    GstClockTime TimeNs() const;

    GstSample *fSample; // owned: one reference
    int fRateNumerator = 0;
    int fRateDenominator = 1;
};
