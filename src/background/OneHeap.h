#pragma once

// Effects: every thread of the process allocates from one heap. Call once at start, before the
// first thread. The reading threads allocate each still's pixels and the window's thread frees
// them; with a heap of its own per thread the C library hands those pages back to the system as
// they are freed, and the next still read faults every page of its pixels in anew.
void ShareOneHeap();
