#pragma once

#include "ReviewState.h"
#include "SetFiling.h"

#include <string>
#include <vector>

// The sets of one filing as text and JSON. Paths are bytes, written as the escapes of
// AppendEscapedText and AppendJsonString say.
class SetOutput {
public:
    // Requires: paFiling outlives this object.
    explicit SetOutput(const SetFiling &paFiling);

    // Effects: appends one line for paSet: "complete" or "incomplete", a tab, the prefix escaped
    // as AppendEscapedText does, a tab, and the names of the kinds present in the order of Kinds,
    // joined by commas; then a newline.
    void AppendLine(std::string &paOut, const SetFiling::Set &paSet) const;

    // Effects: appends paSet as one JSON object: "prefix", "complete", "seen" and "kept" (from
    // paMarks), then one member per kind, named by the kind, holding the full path or null.
    void AppendJson(std::string &paOut, const SetFiling::Set &paSet, SetMarks paMarks);

    // Effects: the set's folder (closing '/' included) and its name within it, as a review
    // names them.
    const std::string &FolderOf(const SetFiling::Set &paSet) const;
    std::string_view NameOf(const SetFiling::Set &paSet) const;

    // Requires: files passed over. Effects: appends the report of them: a line with their number,
    // then the first PassedOverNamed of them, one line each: the path, a tab, "replaced by", a tab
    // and the replacement, both escaped as AppendEscapedText does.
    void AppendPassedOver(std::string &paOut);

private:
    const SetFiling &fFiling;
    // Each folder's path escaped once: its sets' prefixes all begin with it.
    std::vector<std::string> fEscapedFolders;
    std::string fPath; // working space for one path
};
