#pragma once

#include <string>
#include <string_view>

// Letter case as the find rule ignores it. Capitals fold to their small letters in ASCII, the
// Latin-1 Supplement (À..Þ), Latin Extended-A (Ā..Ž, Ÿ), basic Greek (Α..Ω, and final ς to σ)
// and basic Cyrillic (Ѐ..Я); every other byte stays as it is (İ, the rest of Unicode). A fold
// never changes the text's length, and bytes that are not valid UTF-8 pass through.

// Effects: appends paText to paOut, folded.
void AppendFolded(std::string &paOut, std::string_view paText);
// Effects: paText folded.
std::string Folded(std::string_view paText);
