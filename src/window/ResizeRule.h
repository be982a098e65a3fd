#pragma once

// The window may change its size from every outer size but one: once it stands at 843 by 654
// it is held there.
bool SizeMayChange(int paOuterWidth, int paOuterHeight);
