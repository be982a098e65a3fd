#pragma once

// The remembered review in the real window (offscreen): a ring of paSets sets, every one seen and
// every tenth kept, read with its review and written a moment after a change, while a timer of
// 1 ms measures the longest turn of the window's loop. Prints "review window ..." lines.
void MeasureWindowReview(int paArgc, char **paArgv, int paSets);
