#pragma once

#include "PathBatch.h"

#include <string>
#include <vector>

// Effects: paPath made absolute against paWorkingFolder (when it is relative), with empty and
// "." components dropped; ".." stays, since a symbolic link may stand before it.
std::string AbsolutePath(const std::string &paPath, const std::string &paWorkingFolder);

// Effects: the files that the PATH arguments stand for, in their order: a regular file (a
// symbolic link followed) as its absolute path, a folder as the regular files directly in it that
// are of one of the kinds, in byte order of their names (as RecordingFilesInFolder lists them).
// Each PATH that is missing, is neither a regular file nor a folder, or cannot be listed adds one
// line "PATH: reason" to paErrors.
PathBatch FilesOfArguments(const std::vector<std::string> &paPaths,
                           std::vector<std::string> &paErrors);
