#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// File names are bytes, and not every name is valid UTF-8. A byte that is not part of a
// well-formed UTF-8 sequence is carried in UTF-16 as the lone surrogate RawByteBase + byte
// (U+DC80..U+DCFF), which Utf16ToUtf8 turns back into the same byte: every name survives the
// round trip bytes -> UTF-16 -> bytes exactly.
inline constexpr char16_t RawByteBase = 0xDC00;

// Effects: the length (1 to 4) of the well-formed UTF-8 sequence at the start of paBytes, or 0
// when there is none there (also for empty paBytes).
std::size_t Utf8SequenceLength(std::string_view paBytes);

// Effects: decodes paBytes as UTF-8; each byte of an ill-formed sequence becomes the unit
// RawByteBase + byte.
std::u16string Utf8ToUtf16(const std::string &paBytes);

// Effects: appends paBytes to paText, decoded as Utf8ToUtf16 decodes them.
void AppendUtf8AsUtf16(std::u16string &paText, std::string_view paBytes);
