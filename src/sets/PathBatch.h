#pragma once

#include "FolderNames.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Paths to file into sets, in order, each held as a folder and a name in it: a folder's path is
// held once however many of its files the batch holds, and a listed folder's names stay in the
// blocks that listed them. Paths are bytes. The batch owns every byte it views.
class PathBatch {
public:
    // One path: its folder's number and its name (the bytes after the last '/').
    struct File {
        const char *Name;
        std::uint32_t Length;
        std::uint32_t Folder;
    };

    // Requires: paPath absolute. Effects: paPath joins the batch.
    void AddFile(const std::string &paPath);
    // Requires: paFolder absolute, paNames read from it. Effects: its names join the batch as
    // files of paFolder, in their order.
    void AddFolderFiles(const std::string &paFolder, FolderNames &&paNames);

    // The files that one folder's listing added, [First, End) of Files(), its names ascending.
    struct SortedRun {
        std::uint32_t First;
        std::uint32_t End;
    };

    const std::vector<File> &Files() const { return fFiles; }
    const std::vector<SortedRun> &SortedRuns() const { return fSortedRuns; }
    std::string_view Name(const File &paFile) const { return {paFile.Name, paFile.Length}; }
    // The folder's path with its closing '/': a file's path is this followed by its name.
    const std::string &FolderPath(std::uint32_t paFolder) const { return fFolders[paFolder]; }
    std::size_t FolderCount() const { return fFolders.size(); }
    // Effects: appends the full path of file number paFile.
    void AppendPath(std::string &paOut, std::uint32_t paFile) const;
    // Effects: whether files number paFirst and paSecond have the same path.
    bool SamePath(std::uint32_t paFirst, std::uint32_t paSecond) const;
    // Effects: every path, decoded by Utf8ToUtf16, in order.
    std::vector<std::u16string> Utf16Paths() const;

private:
    // Effects: the number of the folder whose path (closing '/' included) is paPath.
    std::uint32_t FolderNumber(const std::string &paPath);

    std::vector<std::string> fFolders; // distinct, so equal paths have equal folder numbers
    std::unordered_map<std::string, std::uint32_t> fFolderNumbers;
    std::deque<std::string>
        fLoneNames; // the names of files given one by one; a deque keeps them in place
    std::vector<FolderNames> fListings; // own the names of listed folders
    std::vector<File> fFiles;
    std::vector<SortedRun> fSortedRuns;
};
