#pragma once

#include <string>

// Effects: a folder where temporary folders can be made (no underscore in its path) on another
// file system than the one paPath lies on, for moves that must copy; empty when the machine has
// none (the tests that need one skip, naming why).
std::string OtherFileSystemBase(const std::string &paPath);
