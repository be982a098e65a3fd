#pragma once

#include "Output.h"

#include <string>
#include <vector>

// Both file paFiles (taking the paths over) into sets as the window's Open files does, then act
// on the sets. Each returns the exit status.

// Effects: writes the sets to paOut, one text line each or one JSON array, then the files that no
// set holds because a later file took their place to paErrors (AppendPassedOver).
int RunList(std::vector<std::u16string> &&paFiles, bool paJson, Output &paOut, Output &paErrors);

// Effects: deletes the files of every incomplete set (none with paDryRun), writing each path
// deleted (or, with paDryRun, to be deleted) to paOut and each file that stays, with the
// system's reason, to paErrors.
int RunDeleteIncomplete(std::vector<std::u16string> &&paFiles, bool paDryRun, Output &paOut,
                        Output &paErrors);
