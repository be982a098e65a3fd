#pragma once

#include <string>
#include <string_view>

// A description's bytes as the UTF-8 text the reader walks. UTF-8 (with or without its byte
// order mark) is read as it is; UTF-16 with a byte order mark, and ISO-8859-1 or windows-1252
// named by the XML declaration, are converted. Any other encoding, NUL bytes, invalid UTF-8 and
// control characters other than tab, line feed and carriage return make the bytes not text.
struct DescriptionText {
    bool IsText = false;
    bool Converted = false; // the text is Storage, else Bytes
    std::string_view Bytes; // the bytes given, when they are the text as they stand
    std::string Storage;    // the converted text
    int Line = 0;           // where the bytes stop being text (not text only)
    std::string What;       // why they are not text

    // Valid UTF-8 when IsText.
    std::string_view Text() const { return Converted ? std::string_view(Storage) : Bytes; }
};

// Effects: appends the UTF-8 bytes of paCode, a Unicode scalar value.
void AppendUtf8(std::string &paOut, char32_t paCode);

// Requires: paBytes outlives the result. Effects: decodes paBytes; with paCut (the file went on
// beyond them) a character cut short at their end is dropped instead of refused.
DescriptionText DecodeDescriptionText(std::string_view paBytes, bool paCut);
