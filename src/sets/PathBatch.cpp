/*
 * Gathers paths into one list of files, each a folder number plus a view of a name whose bytes the
 * batch itself keeps. Single paths and whole folder listings both go through FolderNumber, so
 * files of one folder share a number however they came in. Full paths are put together only on
 * request, from the folder's path and the name.
 */
#include "PathBatch.h"

#include "Utf8ToUtf16.h"

#include <cassert>
#include <utility>

std::uint32_t PathBatch::FolderNumber(const std::string &paPath) {
    // The size is read before the push below, so a new folder's number is its index in fFolders:
    // the third distinct path gets 2. A known path keeps its old number.
    const auto [place, added] =
        fFolderNumbers.emplace(paPath, static_cast<std::uint32_t>(fFolders.size()));
    if (added) {
        fFolders.push_back(paPath);
    }
    return place->second;
}

void PathBatch::AddFile(const std::string &paPath) {
    const std::size_t slash = paPath.rfind('/');
    assert(slash != std::string::npos);
    // The slash stays with the folder: "/a/b.png" splits into "/a/" and "b.png", and "/b.png" into
    // "/" and "b.png".
    const std::uint32_t folder = FolderNumber(paPath.substr(0, slash + 1));
    // The view must point into the stored string, not into a temporary.
    const std::string &name = fLoneNames.emplace_back(paPath.substr(slash + 1));
    fFiles.push_back({name.data(), static_cast<std::uint32_t>(name.size()), folder});
}

void PathBatch::AddFolderFiles(const std::string &paFolder, FolderNames &&paNames) {
    const std::uint32_t folder =
        FolderNumber(!paFolder.empty() && paFolder.back() == '/' ? paFolder : paFolder + '/');
    const auto first = static_cast<std::uint32_t>(fFiles.size());
    fFiles.reserve(fFiles.size() + paNames.Sorted().size());
    for (const std::string_view name : paNames.Sorted()) {
        fFiles.push_back({name.data(), static_cast<std::uint32_t>(name.size()), folder});
    }
    fListings.push_back(std::move(paNames));
    // An empty listing gets no run, since its First would equal that of the next listing's run.
    if (fFiles.size() > first) {
        fSortedRuns.push_back({first, static_cast<std::uint32_t>(fFiles.size())});
    }
}

void PathBatch::AppendPath(std::string &paOut, std::uint32_t paFile) const {
    const File &file = fFiles[paFile];
    paOut += fFolders[file.Folder];
    paOut += Name(file);
}

bool PathBatch::SamePath(std::uint32_t paFirst, std::uint32_t paSecond) const {
    const File &first = fFiles[paFirst];
    const File &second = fFiles[paSecond];
    return first.Folder == second.Folder && Name(first) == Name(second);
}

std::vector<std::u16string> PathBatch::Utf16Paths() const {
    std::vector<std::u16string> paths;
    paths.reserve(fFiles.size());
    std::string path;
    for (std::uint32_t file = 0; file < fFiles.size(); ++file) {
        path.clear();
        AppendPath(path, file);
        paths.push_back(Utf8ToUtf16(path));
    }
    return paths;
}
