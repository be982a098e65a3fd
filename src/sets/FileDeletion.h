#pragma once

#include <string>

// Removes exactly the entry at paPath: never recursively, a symbolic link itself rather than its
// target, and never a directory. Returns true when nothing is left at paPath afterwards (also
// when nothing was there to begin with).
bool DeleteFile(const std::u16string &paPath);
