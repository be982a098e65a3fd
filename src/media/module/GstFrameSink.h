#pragma once

#include <QSize>

#include <gst/gst.h>

// The sink frames are taken from, as the player and the storyboard build it.

// The names of the fitting filter and the app sink within the sink's bin.
inline constexpr char FitFilterName[] = "fit";
inline constexpr char FrameSinkName[] = "frames";

// The caps that fit frames within paBound, proportions kept: the scaler fixes each side nearest
// the frame's own within the bound, keeping the ratio, so a frame that fits stays as it is. An
// empty bound leaves the size free.
GstCaps *FitCaps(QSize paBound);

// Returns: a bin taking any video into an app sink of BGRx frames, behind one pass of colour
// conversion and scaling to FitCaps(paBound); none when GStreamer lacks a piece. The pixels are
// told square on the way in: frames are shown as they are, so the scaler keeps the proportions
// shown, and takes the clips that declare a ratio it cannot (some uncompressed ones do). The app
// sink's pacing is the caller's to set.
GstElement *MakeFrameSinkBin(QSize paBound);
