#pragma once

#include "Output.h"
#include "PathBatch.h"
#include "SetFinder.h"

#include <string>
#include <vector>

// Both file paFiles into sets as the window's Open files does, then act on the sets that
// paFinder matches, reading the window's reviews of their folders from paStateFolder (none when
// it is empty) and never writing them. Each returns the exit status.

// Effects: writes the sets to paOut, one text line each or one JSON array (with each set's seen
// and kept marks), then to paErrors the reviews that could not be read and the files that no set
// holds because a later file took their place (SetOutput::AppendPassedOver).
int RunList(const PathBatch &paFiles, bool paJson, const std::string &paStateFolder,
            SetFinder &paFinder, Output &paOut, Output &paErrors);

// Taking the paths over.

// Effects: deletes the files of every incomplete set (none with paDryRun) but those the review
// of its folder keeps, and all those of a folder whose review cannot be read, writing each path
// deleted (or, with paDryRun, to be deleted) to paOut, and to paErrors each set left so and each
// file that stays, with the system's reason.
int RunDeleteIncomplete(std::vector<std::u16string> &&paFiles, bool paDryRun,
                        const std::string &paStateFolder, SetFinder &paFinder, Output &paOut,
                        Output &paErrors);
