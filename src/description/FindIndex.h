#pragma once

#include "Description.h"
#include "FindQuery.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The sets' searchable forms, for the find rule (FindQuery.h) over many sets at each keystroke:
// each set's name and field values folded, one after another in one buffer, its fields' names
// as numbers into one table of the names that every set shares. A set is its number, in the
// order added. The index owns its forms; the descriptions may go once added.
class FindIndex {
public:
    // Effects: set number Count() is searchable by paName and paDescription's fields.
    void Add(std::string_view paName, const Description &paDescription);
    // Effects: no set; the table of names stays, for the sets added next share most of them.
    void Clear();
    std::size_t Count() const { return fSets.size(); }
    // The bytes the index keeps, its buffers' capacities included.
    std::size_t MemoryBytes() const;

private:
    friend class FindMatcher;

    struct SetForm {
        std::size_t TextStart;    // the folded name, then '\0', then each value and '\0'
        std::uint32_t FieldStart; // its first field in fFields
    };
    struct FieldForm {
        std::uint32_t Name;       // in fNames
        std::uint32_t ValueStart; // from its set's TextStart
    };

    std::uint32_t NameNumber(std::string_view paName);
    std::string_view SetText(std::size_t paSet) const;

    std::string fText;
    std::vector<SetForm> fSets;
    std::vector<FieldForm> fFields;
    std::vector<std::string> fNames; // folded, by number
    std::unordered_map<std::string, std::uint32_t> fNameNumbers;
    std::string fFolded; // working space for a name
};

// One query put to one index: which sets match.
class FindMatcher {
public:
    // Requires: paIndex outlives the matcher and gains no set while it lives.
    FindMatcher(const FindIndex &paIndex, const FindQuery &paQuery);

    // Requires: paSet < the index's Count(). Effects: whether set paSet matches the query.
    bool Matches(std::size_t paSet) const;
    // Effects: how many of the index's sets match.
    std::size_t CountMatches() const;

private:
    struct Word {
        std::string Text;
        bool IsField;
        std::string Value;
        std::vector<bool> Names; // by name number: whether the name holds the word's name
    };

    bool FieldMatches(std::size_t paSet, const Word &paWord) const;

    const FindIndex &fIndex;
    std::vector<Word> fWords;
};

// Effects: whether a set of paName and paDescription matches paQuery, by the same rule.
bool MatchesSet(const FindQuery &paQuery, std::string_view paName,
                const Description &paDescription);
