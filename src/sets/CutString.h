#pragma once

#include <string>

// Splits a path into the prefix that decides its set (everything before its second underscore,
// or the whole path when it has fewer than two) and its kind suffix (its last three 16-bit
// units; the whole path when it is shorter, which is of no kind).
void CutString(const std::u16string &paString, std::u16string &sname, std::u16string &ssuffix);
