#pragma once

class QString;

// Opens and plays the clip paClip (one larger than the picture area) on a player of its own, with
// its frames at their own size and then fitted, and prints for each the median time from Open to
// the first frame drawn and the mean time the window's thread spends drawing a frame. Returns:
// false when a play did not start as it should.
bool PrintClipFitFigures(const QString &paClip);
