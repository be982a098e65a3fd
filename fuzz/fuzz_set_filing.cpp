// Decodes arbitrary bytes into a batch of paths and files it both ways: by SetFiling, the
// scripts' filing of byte paths, and by the window's collection (GroupCollection's
// AddFilesToGroups). They must give the same sets, in the same order, holding the same files,
// and pass over the same files, or the run aborts.
//
// Input: one path a line. A line that does not begin with '/' is taken below the root; a line
// holding a NUL, or naming no file (empty, or ending in '/'), names no path and is skipped.

#include "FiledSets.h"
#include "GroupCollection.h"
#include "PathBatch.h"
#include "SetFiling.h"
#include "Utf8ToUtf16.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string> PathsOf(std::string_view paInput) {
    std::vector<std::string> paths;
    while (!paInput.empty()) {
        const std::size_t end = paInput.find('\n');
        const std::string_view line = paInput.substr(0, end);
        paInput.remove_prefix(end == std::string_view::npos ? paInput.size() : end + 1);
        if (line.empty() || line.back() == '/' || line.find('\0') != std::string_view::npos) {
            continue;
        }
        paths.push_back(line.front() == '/' ? std::string(line) : "/" + std::string(line));
    }
    return paths;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *paData, std::size_t paSize) {
    const std::vector<std::string> paths =
        PathsOf(std::string_view(reinterpret_cast<const char *>(paData), paSize));
    PathBatch batch;
    std::vector<std::u16string> widePaths;
    widePaths.reserve(paths.size());
    for (const std::string &path : paths) {
        batch.AddFile(path);
        widePaths.push_back(Utf8ToUtf16(path));
    }
    const SetFiling filing(batch);
    GroupCollection collection;
    const std::vector<PassedOverFile> passedOver = collection.AddFilesToGroups(widePaths);
    if (Describe(filing) != Describe(collection, passedOver)) {
        std::abort();
    }
    return 0;
}
