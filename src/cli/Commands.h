#pragma once

#include "Output.h"
#include "PathBatch.h"
#include "SetFinder.h"

#include <string>
#include <vector>

// Both file paFiles into sets as the window's Open files does, then act on the sets that
// paFinder matches. Each returns the exit status.

// Effects: writes the sets to paOut, one text line each or one JSON array, then the files that no
// set holds because a later file took their place to paErrors (SetOutput::AppendPassedOver).
int RunList(const PathBatch &paFiles, bool paJson, SetFinder &paFinder, Output &paOut,
            Output &paErrors);

// Taking the paths over.

// Effects: deletes the files of every incomplete set (none with paDryRun), writing each path
// deleted (or, with paDryRun, to be deleted) to paOut and each file that stays, with the
// system's reason, to paErrors.
int RunDeleteIncomplete(std::vector<std::u16string> &&paFiles, bool paDryRun, SetFinder &paFinder,
                        Output &paOut, Output &paErrors);
