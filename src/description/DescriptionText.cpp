/*
 * Turns the raw bytes of a description into checked UTF-8, or into a refusal that carries a line
 * and a reason. DecodeDescriptionText picks the path, by byte order mark first and by the XML
 * declaration second. UTF-8 is checked in place and returned as a view of the caller's bytes,
 * while the UTF-16 and single-byte paths build a new string through AppendUtf8. Both of those then
 * run that string through CheckUtf8, so the same rules on characters hold whatever the encoding
 * was.
 */
#include "DescriptionText.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

namespace {

// The characters windows-1252 puts at 0x80..0x9F; zero where it leaves a byte undefined.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int LineAt(std::string_view paText, std::size_t paOffset) {
    return 1 + static_cast<int>(std::count(paText.begin(), paText.begin() + paOffset, '\n'));
}

// paOffset must count in paText itself. The converting decoders therefore pass their output so far
// and its size, not their input, so that line feeds are counted as single bytes.
DescriptionText NotText(std::string_view paText, std::size_t paOffset, std::string paWhat) {
    DescriptionText result;
    result.Line = LineAt(paText, paOffset);
    result.What = std::move(paWhat);
    return result;
}

std::string CodeName(char32_t paCode) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(paCode));
    return name;
}

// Effects: the length of the valid UTF-8 character at paText[paAt], or 0 when there is none.
std::size_t CharacterLength(std::string_view paText, std::size_t paAt, char32_t &paCode) {
    const auto byte = [&](std::size_t paIndex) {
        return static_cast<unsigned char>(paText[paAt + paIndex]);
    };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t least = 0;
    // 0xC0 and 0xC1 could only begin an overlong form of an ASCII character, and leads from 0xF5
    // up would pass U+10FFFF, so they fall through to the refusal with the stray continuation
    // bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        least = 0x80;
        paCode = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        least = 0x800;
        paCode = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        least = 0x10000;
        paCode = lead & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop, which reads length - 1 bytes past the lead without looking at the
    // end of the view.
    if (paText.size() - paAt < length) {
        return 0;
    }
    for (std::size_t index = 1; index < length; ++index) {
        if ((byte(index) & 0xC0) != 0x80) {
            return 0;
        }
        paCode = (paCode << 6) | (byte(index) & 0x3F);
    }
    // The right shape is not enough: E0 80 80 passes the loop but yields 0, below the least of
    // 0x800 for three bytes, and ED A0 80 yields the surrogate 0xD800.
    if (paCode < least || paCode > 0x10FFFF || (paCode >= 0xD800 && paCode <= 0xDFFF)) {
        return 0;
    }
    return length;
}

// Effects: whether paText is text as XML allows it; else the result says where it stops.
DescriptionText CheckUtf8(std::string_view paText) {
    // Each turn either returns or moves past one whole character, so a multi-byte character is
    // never entered in its middle.
    for (std::size_t at = 0; at < paText.size();) {
        const auto byte = static_cast<unsigned char>(paText[at]);
        if (byte >= 0x20 && byte < 0x80) {
            ++at;
        } else if (byte == '\n' || byte == '\t' || byte == '\r') {
            ++at;
        } else if (byte == 0) {
            return NotText(paText, at, "a NUL byte");
        } else if (byte < 0x20) {
            return NotText(paText, at, "control character " + CodeName(byte));
        } else {
            char32_t code = 0;
            const std::size_t length = CharacterLength(paText, at, code);
            if (length == 0) {
                return NotText(paText, at, "invalid UTF-8");
            }
            // These two are well-formed UTF-8, so CharacterLength accepts them, but XML does not
            // allow them as characters.
            if (code == 0xFFFE || code == 0xFFFF) {
                return NotText(paText, at, "non-character " + CodeName(code));
            }
            at += length;
        }
    }
    DescriptionText result;
    result.IsText = true;
    result.Bytes = paText;
    return result;
}

// Effects: paText without a UTF-8 character cut short at its very end.
std::string_view DropCutCharacter(std::string_view paText) {
    // Steps back over at most three continuation bytes to the lead, then compares the length the
    // lead promises with the bytes present. For 61 E2 82, start stops at 2, the lead E2 wants 3
    // and has 2, so only 61 is kept.
    std::size_t start = paText.size();
    for (int back = 0; back < 3 && start > 0; ++back) {
        const auto byte = static_cast<unsigned char>(paText[start - 1]);
        if ((byte & 0xC0) != 0x80) {
            break;
        }
        --start;
    }
    // Nothing but continuation bytes: there is no lead to cut at, so the text goes back whole and
    // CheckUtf8 refuses it.
    if (start == 0) {
        return paText;
    }
    const auto lead = static_cast<unsigned char>(paText[start - 1]);
    const std::size_t wanted = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    const std::size_t have = paText.size() - (start - 1);
    return wanted > have ? paText.substr(0, start - 1) : paText;
}

DescriptionText DecodeUtf16(std::string_view paBytes, bool paBigEndian, bool paCut) {
    // Clearing the lowest bit rounds the size down to whole two-byte units, 7 to 6 for example, so
    // half a unit at the cut is dropped.
    if (paCut) {
        paBytes = paBytes.substr(0, paBytes.size() & ~std::size_t(1));
    }
    DescriptionText result;
    std::string &out = result.Storage;
    out.reserve(paBytes.size());
    const auto unit = [&](std::size_t paAt) -> char32_t {
        const auto first = static_cast<unsigned char>(paBytes[paAt]);
        const auto second = static_cast<unsigned char>(paBytes[paAt + 1]);
        return paBigEndian ? (first << 8 | second) : (second << 8 | first);
    };
    std::size_t at = 0;
    for (; at + 1 < paBytes.size(); at += 2) {
        char32_t code = unit(at);
        if (code >= 0xD800 && code <= 0xDBFF) {
            // A pair fills the bytes from at to at + 3. When the file went on, a first half alone
            // at the end is only the cut and decoding stops before it; in a complete file it is an
            // error.
            if (at + 3 >= paBytes.size()) {
                if (paCut) {
                    break;
                }
                return NotText(out, out.size(), "a UTF-16 surrogate without its partner");
            }
            const char32_t low = unit(at + 2);
            if (low < 0xDC00 || low > 0xDFFF) {
                return NotText(out, out.size(), "a UTF-16 surrogate without its partner");
            }
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            // Passes the second half of the pair; the loop's own step passes the other unit.
            at += 2;
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            return NotText(out, out.size(), "a UTF-16 surrogate without its partner");
        }
        AppendUtf8(out, code);
    }
    if (at < paBytes.size() && at + 1 >= paBytes.size() && !paCut) {
        return NotText(out, out.size(), "an odd number of UTF-16 bytes");
    }
    // The loop only rules out broken surrogates, so NUL, control characters and the non-characters
    // are caught here. On success result is returned rather than checked, whose Bytes would point
    // into this function's own Storage.
    DescriptionText checked = CheckUtf8(out);
    if (!checked.IsText) {
        return checked;
    }
    result.IsText = true;
    result.Converted = true;
    return result;
}

DescriptionText DecodeSingleByte(std::string_view paBytes, bool paWindows1252) {
    DescriptionText result;
    std::string &out = result.Storage;
    out.reserve(paBytes.size() + paBytes.size() / 4);
    for (std::size_t at = 0; at < paBytes.size(); ++at) {
        char32_t code = static_cast<unsigned char>(paBytes[at]);
        if (paWindows1252 && code >= 0x80 && code < 0xA0) {
            // Byte 0x80 becomes 0x20AC, three bytes in UTF-8. With ISO-8859-1 this step is skipped
            // and each byte is its own code point.
            code = Windows1252High[code - 0x80];
            if (code == 0) {
                return NotText(out, out.size(), "a byte windows-1252 leaves undefined");
            }
        }
        AppendUtf8(out, code);
    }
    DescriptionText checked = CheckUtf8(out);
    if (!checked.IsText) {
        return checked;
    }
    result.IsText = true;
    result.Converted = true;
    return result;
}

// Effects: the encoding that an XML declaration at the start of paText names, lower case; empty
// when there is no declaration or it names none.
std::string DeclaredEncoding(std::string_view paText) {
    if (paText.substr(0, 6) != "<?xml " && paText.substr(0, 6) != "<?xml\t" &&
        paText.substr(0, 6) != "<?xml\n" && paText.substr(0, 6) != "<?xml\r") {
        return {};
    }
    // Without a "?>" find gives npos, and the minimum then keeps the search within the first 512
    // bytes.
    const std::string_view declaration =
        paText.substr(0, std::min<std::size_t>(paText.find("?>"), 512));
    const std::size_t name = declaration.find("encoding");
    if (name == std::string_view::npos) {
        return {};
    }
    // 8 is the length of "encoding"; the loop then passes the equals sign and any whitespace
    // around it, to stop at the opening quote.
    std::size_t at = name + 8;
    while (at < declaration.size() &&
           (declaration[at] == ' ' || declaration[at] == '=' || declaration[at] == '\t' ||
            declaration[at] == '\n' || declaration[at] == '\r')) {
        ++at;
    }
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) {
        return {};
    }
    // The value must close with the same kind of quote that opened it.
    const char quote = declaration[at];
    const std::size_t end = declaration.find(quote, at + 1);
    if (end == std::string_view::npos) {
        return {};
    }
    std::string encoding(declaration.substr(at + 1, end - at - 1));
    for (char &character : encoding) {
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    }
    return encoding;
}

} // namespace

// Picks one to four bytes by the size of paCode, with six bits in each byte after the first:
// 0x20AC becomes E2 82 AC. Surrogates are not checked for, so DecodeUtf16 joins or refuses them
// before calling.
void AppendUtf8(std::string &paOut, char32_t paCode) {
    if (paCode < 0x80) {
        paOut += static_cast<char>(paCode);
    } else if (paCode < 0x800) {
        paOut += static_cast<char>(0xC0 | (paCode >> 6));
        paOut += static_cast<char>(0x80 | (paCode & 0x3F));
    } else if (paCode < 0x10000) {
        paOut += static_cast<char>(0xE0 | (paCode >> 12));
        paOut += static_cast<char>(0x80 | ((paCode >> 6) & 0x3F));
        paOut += static_cast<char>(0x80 | (paCode & 0x3F));
    } else {
        paOut += static_cast<char>(0xF0 | (paCode >> 18));
        paOut += static_cast<char>(0x80 | ((paCode >> 12) & 0x3F));
        paOut += static_cast<char>(0x80 | ((paCode >> 6) & 0x3F));
        paOut += static_cast<char>(0x80 | (paCode & 0x3F));
    }
}

DescriptionText DecodeDescriptionText(std::string_view paBytes, bool paCut) {
    if (paBytes.size() >= 2 &&
        (paBytes.substr(0, 2) == "\xFF\xFE" || paBytes.substr(0, 2) == "\xFE\xFF")) {
        // The mark is cut off before decoding, so offsets and units start at the first real
        // character; its first byte tells the byte order.
        return DecodeUtf16(paBytes.substr(2), paBytes[0] == '\xFE', paCut);
    }
    if (paBytes.substr(0, 3) == "\xEF\xBB\xBF") {
        paBytes.remove_prefix(3);
    }
    // Searched byte by byte before any decoding, which works because the encodings accepted below
    // write the declaration in plain ASCII.
    const std::string encoding = DeclaredEncoding(paBytes);
    if (encoding == "iso-8859-1" || encoding == "latin1" || encoding == "iso_8859-1" ||
        encoding == "latin-1") {
        return DecodeSingleByte(paBytes, false);
    }
    if (encoding == "windows-1252" || encoding == "cp1252") {
        return DecodeSingleByte(paBytes, true);
    }
    // No declared encoding counts as UTF-8, and ASCII is a subset of it. A declared "utf-16"
    // without a byte order mark ends here as a refusal.
    if (!encoding.empty() && encoding != "utf-8" && encoding != "utf8" && encoding != "us-ascii" &&
        encoding != "ascii") {
        return NotText(paBytes, 0, "encoding '" + encoding + "' is not read");
    }
    // Only this path needs the cut repaired here: DecodeUtf16 handles its own, and a single-byte
    // character cannot be split.
    return CheckUtf8(paCut ? DropCutCharacter(paBytes) : paBytes);
}
