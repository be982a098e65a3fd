#pragma once

#include <optional>
#include <string>

// The first executable paName in the folders of PATH (/usr/bin:/bin where PATH is unset); none if
// no folder holds one.
std::optional<std::string> FindInPath(const std::string &paName);
