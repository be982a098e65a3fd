#pragma once

#include <QStringList>

// The memory a large clip takes while it plays and leaves behind once it has closed, each figure
// from a process of its own on an X server: the window in bench_clip itself, run again as a child
// (RunClipPeakChild), beside mpv (Debian's package, a baseline of this benchmark only; skipped
// when it is not installed) and a bare GStreamer pipeline on the same clip. The clips are made
// with GStreamer's tools: an 8K one played ten times and a full-HD one played once.

// Effects: prints the figures and their goals. Returns: false when a clip could not be made or
// played.
bool PrintClipPeakFigures();

// The child's side, for bench_clip --peak-child CLIP PLAYS ESC_MS: the window shows a set whose
// clip is CLIP and plays it PLAYS times, every other play ended by Esc ESC_MS into it (0: each to
// its end); it prints its resting size, then each play's peak and its size once the clip has
// closed. Returns: the process's exit code.
int RunClipPeakChild(const QStringList &paArguments);
