#include "CaseFold.h"

namespace {

// The small letter of a character of two UTF-8 bytes (U+0080..U+07FF), or the character itself.
char32_t SmallLetter(char32_t paCode) {
    if ((paCode >= 0xC0 && paCode <= 0xDE && paCode != 0xD7) ||
        (paCode >= 0x391 && paCode <= 0x3A9 && paCode != 0x3A2) ||
        (paCode >= 0x410 && paCode <= 0x42F)) {
        return paCode + 0x20;
    }
    if (paCode >= 0x400 && paCode <= 0x40F) {
        return paCode + 0x50;
    }
    if (paCode == 0x3C2) {
        return 0x3C3; // final sigma
    }
    if (paCode == 0x178) {
        return 0xFF;
    }
    // Latin Extended-A pairs a capital with the small letter after it: even capitals up to
    // U+0137 and from U+014A to U+0177, odd ones from U+0139 to U+0148 and from U+0179 to U+017E.
    // U+0130, whose small letter is one byte, stays.
    const bool evenCapital = (paCode >= 0x100 && paCode <= 0x137 && paCode != 0x130) ||
                             (paCode >= 0x14A && paCode <= 0x177);
    const bool oddCapital =
        (paCode >= 0x139 && paCode <= 0x148) || (paCode >= 0x179 && paCode <= 0x17E);
    if ((evenCapital && paCode % 2 == 0) || (oddCapital && paCode % 2 == 1)) {
        return paCode + 1;
    }
    return paCode;
}

} // namespace

void AppendFolded(std::string &paOut, std::string_view paText) {
    const std::size_t start = paOut.size();
    paOut += paText;
    char *text = paOut.data() + start;
    const std::size_t size = paText.size();
    for (std::size_t at = 0; at < size; ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 'A' && byte <= 'Z') {
            text[at] = static_cast<char>(byte + ('a' - 'A'));
        } else if (byte >= 0xC2 && byte <= 0xDF && at + 1 < size &&
                   (static_cast<unsigned char>(text[at + 1]) & 0xC0) == 0x80) {
            const char32_t code =
                (char32_t(byte & 0x1F) << 6) | (static_cast<unsigned char>(text[at + 1]) & 0x3F);
            const char32_t small = SmallLetter(code);
            text[at] = static_cast<char>(0xC0 | (small >> 6));
            text[at + 1] = static_cast<char>(0x80 | (small & 0x3F));
            ++at;
        }
    }
}

std::string Folded(std::string_view paText) {
    std::string folded;
    AppendFolded(folded, paText);
    return folded;
}
