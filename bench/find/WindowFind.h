#pragma once

#include <string>

// The find in the real window over the sets of paFolder: every description read and indexed while
// the window answers, against paCatMs (cat of the same files, measured beside it), and a typed
// character's time to the first matching set shown. Prints "find window ..." lines.
void MeasureWindowFind(int paArgc, char **paArgv, const std::string &paFolder, int paSets,
                       double paCatMs, double paTextMb);
