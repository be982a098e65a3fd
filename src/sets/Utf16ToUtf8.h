#pragma once

#include <string>

// Encodes UTF-16 text as UTF-8 bytes. A surrogate without its partner cannot be encoded and
// becomes U+FFFD, so every input gives well-formed UTF-8.
std::string Utf16ToUtf8(const std::u16string &paText);
