#pragma once

#include <QString>

// What the reviewer can do to a playing clip, and how the player shows it.
namespace ClipControl {

// A clip that shows no new frame, or whose position stands still, this long while it plays is
// taken for stuck and stopped.
inline constexpr int StallLimitMs = 3000;
// A clip still opening this long after Play is taken for stuck too: the first clip of a session
// may load more of GStreamer than the stall limit allows on a busy machine. A file shorter than
// its header says has the stall limit here too.
inline constexpr int OpenLimitMs = 10000;
// Speeds, as multiples of the clip's own: halved and doubled within these bounds.
inline constexpr double SlowestRate = 0.25;
inline constexpr double FastestRate = 16.0;
inline constexpr double NormalRate = 1.0;
// How long the position, length and speed stay over the video after a key, and at the start of
// a clip played at another speed than its own; while paused they stay.
inline constexpr int CaptionShowMs = 1500;
// The height of the position bar along the foot of the video, in pixels.
inline constexpr int ProgressBarHeight = 4;

// The caption's dark box: how far it stands in from the video's right edge and above the
// position bar, how far its text stands in from its edges, and its opacity out of 255.
inline constexpr int CaptionMargin = 4;
inline constexpr int CaptionPadding = 4;
inline constexpr int CaptionBoxAlpha = 200;

// Returns: paMilliseconds as minutes and whole seconds, "1:05".
QString ClockText(qint64 paMilliseconds);
// Returns: the caption over the video, as "0:07 / 0:20 · 2×": position and length in minutes and
// seconds, and the speed, quarters and halves as fractions. With paPaused the position shows
// hundredths of a second too, "0:07.48", as players show it, so that a frame step changes it;
// thousandths where frames come more than HundredthsUpToFrameRate a second (paFrameRate).
QString CaptionText(qint64 paPositionMs, qint64 paDurationMs, double paRate, bool paPaused = false,
                    double paFrameRate = 0);
// Frames no more than this many a second stand at least a hundredth of a second apart.
inline constexpr double HundredthsUpToFrameRate = 100;

} // namespace ClipControl
