#pragma once

#include <gst/gst.h>

// Each thread of a frame-threaded decoder keeps some frames of its own, so a decoder that takes
// a thread for every processor holds gigabytes at 8K. The threads of the libav decoders a
// playbin or a decoder bin makes are bounded by the size of the frames they decode: at least one,
// fewer as the frames grow.

// Effects: every libav video decoder paPlaybin makes from now on takes as many threads as its
// frames allow, set anew whenever its stream's size changes.
void BoundDecoderThreads(GstElement *paPlaybin);
// Effects: as BoundDecoderThreads, for the libav video decoders added to paBin from now on at
// any depth, a decoder bin's among them, which read clips through as fast as they decode: up to
// twice the threads where the frames allow.
void BoundDecoderThreadsWithin(GstElement *paBin);
