/*
 * Cuts a typed text at whitespace into words, folds the letter case of each and splits it at its
 * first ':' into name and value.
 */
#include "FindQuery.h"

#include "CaseFold.h"

namespace {

bool IsSeparator(char paCharacter) {
    return paCharacter == ' ' || paCharacter == '\t' || paCharacter == '\n' ||
           paCharacter == '\r' || paCharacter == '\f' || paCharacter == '\v';
}

} // namespace

FindQuery::FindQuery(std::string_view paText) {
    std::size_t at = 0;
    while (at < paText.size()) {
        while (at < paText.size() && IsSeparator(paText[at])) {
            ++at;
        }
        const std::size_t start = at;
        while (at < paText.size() && !IsSeparator(paText[at])) {
            ++at;
        }
        // Trailing whitespace leaves no word to read; an empty one would make MatchesEverything
        // false.
        if (at == start) {
            break;
        }
        Word word;
        word.Text = Folded(paText.substr(start, at - start));
        // Later colons stay in the value: "time:22:15" gives Name "time" and Value "22:15".
        const std::size_t colon = word.Text.find(':');
        word.IsField = colon != std::string::npos;
        if (word.IsField) {
            word.Name = word.Text.substr(0, colon);
            word.Value = word.Text.substr(colon + 1);
        }
        fWords.push_back(std::move(word));
    }
}
