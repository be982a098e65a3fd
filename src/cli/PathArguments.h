#pragma once

#include "PathBatch.h"

#include <string>
#include <vector>

// Effects: the files that the PATH arguments stand for, in their order, each PATH taken as
// LookUpNamedPath takes it against the working folder: a regular file as its full plain path, a
// folder as the regular files directly in it that are of one of the kinds, in byte order of their
// names (as RecordingFilesInFolder lists them). Each PATH that is refused or cannot be listed adds
// one line "PATH: reason" to paErrors.
PathBatch FilesOfArguments(const std::vector<std::string> &paPaths,
                           std::vector<std::string> &paErrors);
