#pragma once

#include "Group.h"

#include <string>

// Effects: appends one line for paGroup: "complete" or "incomplete", a tab, the prefix escaped
// as AppendEscapedText does, a tab, and the names of the kinds present in the order of Kinds,
// joined by commas; then a newline.
void AppendSetLine(std::string &paOut, const tGroup &paGroup);

// Effects: appends paGroup as one JSON object: "prefix", "complete", then one member per kind,
// named by the kind, holding the full path or null.
void AppendSetJson(std::string &paOut, const tGroup &paGroup);
