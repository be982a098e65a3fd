#pragma once

// Effects: every thread of the process allocates from one heap. Call once at start, before the
// first thread. The reading threads allocate each still's pixels and the window's thread frees
// them; with a heap of its own per thread the C library hands those pages back to the system as
// they are freed, and the next still read faults every page of its pixels in anew.
void ShareOneHeap();
// Effects: the heap's free pages go back to the system: once pictures far larger than the usual
// ones (full screen's) are let go, which the heap would otherwise hold for the next such picture.
void GiveBackFreeMemory();
