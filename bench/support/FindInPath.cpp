/*
 * Tries the folders in order and returns the first path that access accepts.
 */
#include "FindInPath.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

std::optional<std::string> FindInPath(const std::string &paName) {
    const char *path = std::getenv("PATH");
    const std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        // For "/a:/b" end is 2, then 5 for npos; start becomes 6 and the loop stops.
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + paName;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::nullopt;
}
