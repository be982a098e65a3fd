/*
 * Searches names and field values through one long folded string instead of one string per field.
 * Add appends a set's name and values to fText, each closed by a NUL, and records where the set
 * and its fields begin. Field names are stored once and referred to by number. FindMatcher tests a
 * query's field words against those names up front, then checks each set by plain substring
 * search.
 */
#include "FindIndex.h"

#include "CaseFold.h"

#include <cstring>
#include <string.h>

namespace {

// The lengths are passed on because the text holds NUL separators, at which a C string search
// would stop. An empty word is found in any text, even an empty one.
bool Holds(std::string_view paText, std::string_view paWord) {
    return paWord.empty() ||
           ::memmem(paText.data(), paText.size(), paWord.data(), paWord.size()) != nullptr;
}

} // namespace

void FindIndex::Add(std::string_view paName, const Description &paDescription) {
    // Both starts are taken before anything is appended; a set has no stored end, as the next
    // set's start serves for it.
    const std::size_t start = fText.size();
    fSets.push_back({start, static_cast<std::uint32_t>(fFields.size())});
    AppendFolded(fText, paName);
    fText += '\0';
    for (std::size_t index = 0; index < paDescription.FieldCount(); ++index) {
        const Description::Field field = paDescription.FieldAt(index);
        // Recorded before the value is appended, so the offset is that of its first byte. It
        // counts from the set's start: after a folded name of 5 bytes and its NUL, the first value
        // is at 6.
        fFields.push_back(
            {NameNumber(field.Name), static_cast<std::uint32_t>(fText.size() - start)});
        AppendFolded(fText, field.Value);
        fText += '\0';
    }
}

// fNames and fNameNumbers stay, so a name keeps its number when sets are added again.
void FindIndex::Clear() {
    fText.clear();
    fSets.clear();
    fFields.clear();
}

std::size_t FindIndex::MemoryBytes() const {
    std::size_t names = fNames.capacity() * sizeof(std::string);
    for (const std::string &name : fNames) {
        // Each name is also a key of fNameNumbers, with a node around it.
        names += 2 * (name.capacity() + 1) + sizeof(std::string) + 4 * sizeof(void *);
    }
    return sizeof(*this) + fText.capacity() + fSets.capacity() * sizeof(SetForm) +
           fFields.capacity() * sizeof(FieldForm) + names +
           fNameNumbers.bucket_count() * sizeof(void *);
}

// Names that fold to the same text share a number, which is also their index in fNames; it must be
// taken before the push.
std::uint32_t FindIndex::NameNumber(std::string_view paName) {
    fFolded.clear();
    AppendFolded(fFolded, paName);
    const auto found = fNameNumbers.find(fFolded);
    if (found != fNameNumbers.end()) {
        return found->second;
    }
    const auto number = static_cast<std::uint32_t>(fNames.size());
    fNames.push_back(fFolded);
    fNameNumbers.emplace(fFolded, number);
    return number;
}

std::string_view FindIndex::SetText(std::size_t paSet) const {
    const std::size_t start = fSets[paSet].TextStart;
    const std::size_t end = paSet + 1 < fSets.size() ? fSets[paSet + 1].TextStart : fText.size();
    return std::string_view(fText).substr(start, end - start);
}

// Tests each distinct name once per field word, so FieldMatches only looks up a flag by number.
// The name need only contain word.Name, and an empty one accepts every name.
FindMatcher::FindMatcher(const FindIndex &paIndex, const FindQuery &paQuery) : fIndex(paIndex) {
    for (const FindQuery::Word &word : paQuery.Words()) {
        Word prepared{word.Text, word.IsField, word.Value, {}};
        if (word.IsField) {
            prepared.Names.reserve(paIndex.fNames.size());
            for (const std::string &name : paIndex.fNames) {
                prepared.Names.push_back(Holds(name, word.Name));
            }
        }
        fWords.push_back(std::move(prepared));
    }
}

bool FindMatcher::FieldMatches(std::size_t paSet, const Word &paWord) const {
    const std::string_view text = fIndex.SetText(paSet);
    const std::size_t first = fIndex.fSets[paSet].FieldStart;
    const std::size_t end = paSet + 1 < fIndex.fSets.size() ? fIndex.fSets[paSet + 1].FieldStart
                                                            : fIndex.fFields.size();
    for (std::size_t field = first; field < end; ++field) {
        const FindIndex::FieldForm &form = fIndex.fFields[field];
        // A number past the table belongs to a name that was not in the index when the table was
        // built, and counts as no match.
        if (form.Name >= paWord.Names.size() || !paWord.Names[form.Name]) {
            continue;
        }
        const std::size_t valueStart = form.ValueStart;
        // Add closes every value with a NUL, so the search ends at this value's own end and cannot
        // run into the next.
        const std::size_t valueEnd = text.find('\0', valueStart);
        if (Holds(text.substr(valueStart, valueEnd - valueStart), paWord.Value)) {
            return true;
        }
    }
    return false;
}

// Every word must be found, but each may be found in a different place: one in the set's name,
// another in a value. With no words the result is true.
bool FindMatcher::Matches(std::size_t paSet) const {
    for (const Word &word : fWords) {
        // A word with a ':' also counts as plain text.
        if (!Holds(fIndex.SetText(paSet), word.Text) &&
            !(word.IsField && FieldMatches(paSet, word))) {
            return false;
        }
    }
    return true;
}

std::size_t FindMatcher::CountMatches() const {
    std::size_t count = 0;
    for (std::size_t set = 0; set < fIndex.Count(); ++set) {
        count += Matches(set) ? 1 : 0;
    }
    return count;
}

bool MatchesSet(const FindQuery &paQuery, std::string_view paName,
                const Description &paDescription) {
    if (paQuery.MatchesEverything()) {
        return true;
    }
    // Builds an index of this one set, number 0, so a single description is judged by the same
    // folding and matching as a whole index.
    FindIndex index;
    index.Add(paName, paDescription);
    return FindMatcher(index, paQuery).Matches(0);
}
