#pragma once

#include "FindQuery.h"
#include "Output.h"

#include <string>
#include <string_view>

// The find rule of --find for orvanta-sets: whether a set matches its words, by its name (the
// prefix's part after the last '/') or its description, read from its file with the window's
// reader and bounds. A description that cannot be read, or only in part, is named on the errors
// stream: the set can then match by what was read, or by its name alone.
class SetFinder {
public:
    // Requires: paErrors outlives the finder. Effects: a finder for the words of paWords.
    SetFinder(std::string_view paWords, Output &paErrors);

    // Whether there are words to find: without, every set matches.
    bool Finds() const { return !fQuery.MatchesEverything(); }
    // Effects: whether the set of paPrefix, whose description is the file at paXmlPath (empty
    // for none), matches; every set does when the words are none, and no file is read then.
    bool Matches(std::string_view paPrefix, const std::string &paXmlPath);

private:
    FindQuery fQuery;
    Output &fErrors;
};
