#pragma once

#include <string>

// Requires: paFromFolder and paToFolder open folders' descriptors. Effects: moves the entry
// paFrom of paFromFolder to paTo in paToFolder unless paTo is taken (EEXIST), never replacing
// it, also where the file system or kernel cannot rename without replacing (a second link, then
// the first unlinked). Returns 0 or the errno value.
int RenameNoReplace(int paFromFolder, const std::string &paFrom, int paToFolder,
                    const std::string &paTo);
