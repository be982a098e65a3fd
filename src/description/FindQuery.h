#pragma once

#include <string>
#include <string_view>
#include <vector>

// What a user types to find sets: words apart by whitespace, letter case ignored (CaseFold.h).
// A set matches when its name or its description holds every word. A plain word matches when
// the set's name or any field's value holds it. A word "name:value" matches when one field's
// name holds the part before the first ':' and that field's value the part after it
// ("trigger:plate", "camera:2", "plate:TJ-501"); either part may be empty ("plate:" any field
// named so, ":2" any value). A word with a ':' also matches as a plain word, so a time such as
// "22:15" finds the sets that hold it. No word at all matches every set.
class FindQuery {
public:
    struct Word {
        std::string Text;  // the whole word, folded
        bool IsField;      // it holds a ':'
        std::string Name;  // the part before the ':', folded
        std::string Value; // the part after it, folded
    };

    // Effects: the query of the words in paText.
    explicit FindQuery(std::string_view paText = {});

    bool MatchesEverything() const { return fWords.empty(); }
    const std::vector<Word> &Words() const { return fWords; }

private:
    std::vector<Word> fWords;
};
