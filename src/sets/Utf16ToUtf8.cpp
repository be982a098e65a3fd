/*
 * Turns UTF-16 units into UTF-8 bytes in one pass. Each step takes a surrogate pair, a unit that
 * carries a raw byte, a surrogate without a partner or a plain unit, and all but the raw bytes are
 * encoded by Append.
 */
#include "Utf16ToUtf8.h"

#include "Utf8ToUtf16.h"

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

bool IsHighSurrogate(char16_t paUnit) {
    return paUnit >= 0xD800 && paUnit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t paUnit) {
    return paUnit >= 0xDC00 && paUnit <= 0xDFFF;
}

void Append(std::string &paBytes, char32_t paCodePoint) {
    if (paCodePoint < 0x80) {
        paBytes += static_cast<char>(paCodePoint);
    } else if (paCodePoint < 0x800) {
        // U+00E9 becomes C3 A9: the top bits go into the lead byte, the low six into the
        // continuation byte.
        paBytes += static_cast<char>(0xC0 | (paCodePoint >> 6));
        paBytes += static_cast<char>(0x80 | (paCodePoint & 0x3F));
    } else if (paCodePoint < 0x10000) {
        paBytes += static_cast<char>(0xE0 | (paCodePoint >> 12));
        paBytes += static_cast<char>(0x80 | ((paCodePoint >> 6) & 0x3F));
        paBytes += static_cast<char>(0x80 | (paCodePoint & 0x3F));
    } else {
        paBytes += static_cast<char>(0xF0 | (paCodePoint >> 18));
        paBytes += static_cast<char>(0x80 | ((paCodePoint >> 12) & 0x3F));
        paBytes += static_cast<char>(0x80 | ((paCodePoint >> 6) & 0x3F));
        paBytes += static_cast<char>(0x80 | (paCodePoint & 0x3F));
    }
}

} // namespace

std::string Utf16ToUtf8(const std::u16string &paText) {
    std::string bytes;
    // A lower bound: no unit gives less than one byte, and a pair gives four.
    bytes.reserve(paText.size());
    for (std::size_t index = 0; index < paText.size(); ++index) {
        const char16_t unit = paText[index];
        // Pairs come first because a low half may lie in the raw byte range: in D83D DC80 the
        // second unit belongs to the pair and is no byte 80.
        if (IsHighSurrogate(unit) && index + 1 < paText.size() &&
            IsLowSurrogate(paText[index + 1])) {
            const char16_t low = paText[++index];
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            Append(bytes, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
        } else if (unit >= RawByteBase + 0x80 && unit <= RawByteBase + 0xFF) {
            bytes += static_cast<char>(unit - RawByteBase);
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            // Lone units DC00..DC7F end here too, as they carry no raw byte.
            Append(bytes, replacementCharacter);
        } else {
            Append(bytes, unit);
        }
    }
    return bytes;
}
