#include "OneHeap.h"

// Any C library header tells which C library this is.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ShareOneHeap() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}

void GiveBackFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
