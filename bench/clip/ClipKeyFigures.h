#pragma once

#include <QString>

// Times the clip's keys through the real window on a clip of 20 s at 720 by 576 pixels and 25
// frames a second in MJPEG, made in paFolder with GStreamer's tools: Esc to the still on screen,
// Right to the first frame of the new place, the whole clip at 8 times its speed, a clip cut
// after its headers from Play back to idle, and one whose data stops coming in the middle from its
// last frame back to idle. Prints a line per figure with
// its goal and whether it is met. Returns: false when a figure could not be taken.
bool PrintClipKeyFigures(const QString &paFolder);
