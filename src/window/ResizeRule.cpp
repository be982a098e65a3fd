/*
 * Refuses only on an exact match: 843 by 653 may change.
 */
#include "ResizeRule.h"

bool SizeMayChange(int paOuterWidth, int paOuterHeight) {
    return !(paOuterWidth == 843 && paOuterHeight == 654);
}
