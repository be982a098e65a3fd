/*
 * Turns arbitrary path bytes into text that survives a line-based listing or a JSON string. Both
 * public functions scan from left to right, treat ASCII first and ask Utf8SequenceLength about
 * anything above it. Valid sequences are copied whole, while a stray byte is escaped alone and the
 * scan resumes at the next byte. They differ in the escapes they write and in how they treat DEL
 * and C1 controls, which only the text form escapes.
 */
#include "Escaping.h"

#include "Utf8ToUtf16.h"

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

// A text escape of one byte.
void AppendHexByte(std::string &paOut, unsigned char paByte) {
    paOut += "\\x";
    paOut += hexDigits[paByte >> 4];
    paOut += hexDigits[paByte & 0x0F];
}

// A JSON escape of one UTF-16 unit.
void AppendJsonUnit(std::string &paOut, char16_t paUnit) {
    paOut += "\\u";
    // Takes the four hex digits from the highest down, zeros included: 0xDCE9 gives dce9 and
    // 0x0001 gives 0001.
    for (int shift = 12; shift >= 0; shift -= 4) {
        paOut += hexDigits[(paUnit >> shift) & 0x0F];
    }
}

bool IsC1Control(std::string_view paSequence) {
    // U+0080 to U+009F are encoded as C2 80 to C2 9F; C2 A0, the no-break space, is already
    // printable text.
    return paSequence.size() == 2 && static_cast<unsigned char>(paSequence[0]) == 0xC2 &&
           static_cast<unsigned char>(paSequence[1]) < 0xA0;
}

// A byte that AppendEscapedText copies as it is without looking further.
bool IsPlainAscii(char paByte) {
    const auto byte = static_cast<unsigned char>(paByte);
    // The backslash is left out because it must be doubled, or a name holding a literal \n would
    // read like an escaped newline.
    return byte >= 0x20 && byte < 0x7F && byte != '\\';
}

} // namespace

void AppendEscapedText(std::string &paOut, std::string_view paBytes) {
    std::size_t index = 0;
    while (index < paBytes.size()) {
        // Most names are plain printable ASCII: such a run is copied whole.
        std::size_t plainEnd = index;
        while (plainEnd < paBytes.size() && IsPlainAscii(paBytes[plainEnd])) {
            ++plainEnd;
        }
        if (plainEnd != index) {
            paOut.append(paBytes, index, plainEnd - index);
            index = plainEnd;
            continue;
        }
        const auto byte = static_cast<unsigned char>(paBytes[index]);
        if (byte < 0x80) {
            if (byte == '\\') {
                paOut += "\\\\";
            } else if (byte == '\t') {
                paOut += "\\t";
            } else if (byte == '\n') {
                paOut += "\\n";
            } else if (byte < 0x20 || byte == 0x7F) {
                AppendHexByte(paOut, byte);
            } else {
                paOut += static_cast<char>(byte);
            }
            ++index;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(paBytes.substr(index));
        // Only one byte is consumed, so E2 82 followed by A becomes \xe2\x82A and the A is not
        // lost.
        if (length == 0) {
            AppendHexByte(paOut, byte);
            ++index;
        } else if (IsC1Control(paBytes.substr(index, length))) {
            // U+0085, for example, becomes \xc2\x85; copied raw, it could act as a line break or
            // terminal control.
            AppendHexByte(paOut, byte);
            AppendHexByte(paOut, static_cast<unsigned char>(paBytes[index + 1]));
            index += length;
        } else {
            paOut.append(paBytes, index, length);
            index += length;
        }
    }
}

void AppendJsonString(std::string &paOut, std::string_view paBytes) {
    paOut += '"';
    std::size_t index = 0;
    while (index < paBytes.size()) {
        const auto byte = static_cast<unsigned char>(paBytes[index]);
        if (byte < 0x80) {
            if (byte == '"' || byte == '\\') {
                paOut += '\\';
                paOut += static_cast<char>(byte);
            } else if (byte == '\n') {
                paOut += "\\n";
            } else if (byte == '\t') {
                paOut += "\\t";
            } else if (byte == '\r') {
                paOut += "\\r";
            } else if (byte < 0x20) {
                // JSON forbids raw characters below 0x20 inside a string; DEL is allowed and falls
                // through to the plain copy.
                AppendJsonUnit(paOut, byte);
            } else {
                paOut += static_cast<char>(byte);
            }
            ++index;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(paBytes.substr(index));
        if (length == 0) {
            // The unit Utf8ToUtf16 gives the byte, so a reader gets back what the sets held.
            AppendJsonUnit(paOut, static_cast<char16_t>(RawByteBase + byte));
            ++index;
        } else {
            paOut.append(paBytes, index, length);
            index += length;
        }
    }
    paOut += '"';
}
