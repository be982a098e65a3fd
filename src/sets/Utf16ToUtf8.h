#pragma once

#include <string>

// Encodes UTF-16 text as UTF-8 bytes. A lone surrogate U+DC80..U+DCFF stands for the raw byte
// 0x80..0xFF of a name that is not valid UTF-8 (Utf8ToUtf16.h) and becomes that byte again; any
// other surrogate without its partner cannot be encoded and becomes U+FFFD.
std::string Utf16ToUtf8(const std::u16string &paText);
