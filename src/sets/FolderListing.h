#pragma once

#include <string>
#include <vector>

// Effects: the full paths of the regular files directly in paFolder (not recursive; symbolic links
// are not regular files), sorted by the bytes of their names. paError is 0, or the errno value of
// the failure, with whatever was listed before it.
std::vector<std::u16string> FilesInFolder(const std::u16string &paFolder, int &paError);
