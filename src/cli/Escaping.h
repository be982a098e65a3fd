#pragma once

#include <string>
#include <string_view>

// Effects: appends paBytes so that the text stays on one line and the bytes can be recovered:
// backslash, tab and newline become \\ \t \n; other control characters (C0, DEL, and C1 as its
// two UTF-8 bytes) and every byte that is not part of valid UTF-8 become \xNN (two lower-case
// hex digits). Everything else is copied.
void AppendEscapedText(std::string &paOut, std::string_view paBytes);

// Effects: appends paBytes as a JSON string literal in valid UTF-8: quote, backslash and control
// characters escaped, valid UTF-8 copied, and each byte that is not part of valid UTF-8 written
// as the escape \udcNN of the lone surrogate U+DC00 + byte.
void AppendJsonString(std::string &paOut, std::string_view paBytes);
