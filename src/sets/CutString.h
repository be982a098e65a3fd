#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The length of a kind suffix, in 16-bit units.
inline constexpr std::size_t SuffixLength = 3;

// Splits a path into the prefix that decides its set and its kind suffix. The prefix is the path
// up to the second underscore of its file name (the part after the last '/'; a backslash is an
// ordinary character of a name), or the whole path when the name has fewer than two. The suffix
// is the path's last three 16-bit units, or the whole path when it is shorter (of no kind).
void CutString(const std::u16string &paString, std::u16string &sname, std::u16string &ssuffix);

// Requires: paName is a file name (no '/'), as bytes. Effects: how many of its bytes the prefix
// that CutString cuts from a path ending in "/" + paName keeps of it: up to its second
// underscore, or all. Bytes give the same cut as 16-bit units, since '_' is ASCII.
std::size_t NamePrefixLength(std::string_view paName);
