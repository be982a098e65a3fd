#pragma once

#include <string>

// Widens a path of ASCII characters (all the paths the tests build from folder names) to UTF-16.
// Throws std::invalid_argument for any other byte.
std::u16string Widen(const std::string &paAscii);
