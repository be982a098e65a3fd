/*
 * Decodes bytes as UTF-8 into UTF-16 without ever failing. Utf8SequenceLength checks the sequence
 * at the current position, and AppendUtf8AsUtf16 then either decodes it whole or carries a single
 * byte over as a lone surrogate. Utf8ToUtf16 is the same decoding into a new string.
 */
#include "Utf8ToUtf16.h"

namespace {

bool InRange(unsigned char paByte, unsigned char paLow, unsigned char paHigh) {
    return paByte >= paLow && paByte <= paHigh;
}

} // namespace

std::size_t Utf8SequenceLength(std::string_view paBytes) {
    if (paBytes.empty()) {
        return 0;
    }
    const auto byte = [&paBytes](std::size_t paIndex) {
        return static_cast<unsigned char>(paBytes[paIndex]);
    };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    // The second byte's range depends on the lead: it rules out overlong forms, surrogates and
    // code points beyond U+10FFFF. Every later byte is a plain continuation byte.
    std::size_t length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    // C0 and C1 could only start overlong forms, so they are refused along with stray continuation
    // bytes and F5..FF.
    if (InRange(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (InRange(lead, 0xE0, 0xEF)) {
        length = 3;
        secondLow = lead == 0xE0 ? 0xA0 : 0x80;
        secondHigh = lead == 0xED ? 0x9F : 0xBF;
    } else if (InRange(lead, 0xF0, 0xF4)) {
        length = 4;
        secondLow = lead == 0xF0 ? 0x90 : 0x80;
        secondHigh = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The size is tested first, so a sequence cut off by the end of the bytes is never read past
    // it.
    if (paBytes.size() < length || !InRange(byte(1), secondLow, secondHigh)) {
        return 0;
    }
    for (std::size_t index = 2; index < length; ++index) {
        if (!InRange(byte(index), 0x80, 0xBF)) {
            return 0;
        }
    }
    return length;
}

std::u16string Utf8ToUtf16(const std::string &paBytes) {
    std::u16string text;
    // Enough for any input: no sequence gives more units than it has bytes, and four bytes give
    // two.
    text.reserve(paBytes.size());
    AppendUtf8AsUtf16(text, paBytes);
    return text;
}

void AppendUtf8AsUtf16(std::u16string &paText, std::string_view paBytes) {
    std::size_t index = 0;
    while (index < paBytes.size()) {
        const auto lead = static_cast<unsigned char>(paBytes[index]);
        if (lead < 0x80) {
            paText += static_cast<char16_t>(lead);
            ++index;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(paBytes.substr(index));
        if (length == 0) {
            // Only one byte is consumed, so decoding resumes at the very next one: E2 82 41 gives
            // DCE2 DC82 0041. The lead is at least 0x80 here, which keeps the unit in DC80..DCFF.
            paText += static_cast<char16_t>(RawByteBase + lead);
            ++index;
            continue;
        }
        // The shift strips the length marker from the lead: for E2 82 AC the mask is 0x0F, leaving
        // 2, and the loop adds six bits per byte to reach U+20AC.
        char32_t codePoint = lead & (0xFF >> (length + 1));
        for (std::size_t next = 1; next < length; ++next) {
            codePoint =
                (codePoint << 6) | (static_cast<unsigned char>(paBytes[index + next]) & 0x3F);
        }
        if (codePoint < 0x10000) {
            paText += static_cast<char16_t>(codePoint);
        } else {
            // U+1F600 less 0x10000 is 0xF600, which splits into 0x3D and 0x200, so D83D DE00.
            paText += static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
            paText += static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        }
        index += length;
    }
}
