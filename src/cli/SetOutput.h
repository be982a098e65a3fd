#pragma once

#include "Group.h"
#include "GroupCollection.h"

#include <string>
#include <vector>

// Effects: appends one line for paGroup: "complete" or "incomplete", a tab, the prefix escaped
// as AppendEscapedText does, a tab, and the names of the kinds present in the order of Kinds,
// joined by commas; then a newline.
void AppendSetLine(std::string &paOut, const tGroup &paGroup);

// Effects: appends paGroup as one JSON object: "prefix", "complete", then one member per kind,
// named by the kind, holding the full path or null.
void AppendSetJson(std::string &paOut, const tGroup &paGroup);

// Requires: paFiles not empty. Effects: appends the report of files passed over: a line with
// their number, then the first PassedOverNamed of them, one line each: the path, a tab,
// "replaced by", a tab and the replacement, both escaped as AppendEscapedText does.
void AppendPassedOver(std::string &paOut, const std::vector<PassedOverFile> &paFiles);
