#pragma once

#include "FileIdentity.h"

#include <string>

// A file that was to be deleted but still stands on disk, with the reason.
struct UndeletedFile {
    std::u16string Path;
    int Error; // the errno value that says why the entry stays, or FileChanged

    bool operator==(const UndeletedFile &paOther) const {
        return Path == paOther.Path && Error == paOther.Error;
    }
};

// The reason for a file that stays because another file stands at its name than the one filed
// (written anew, or its folder swapped): no errno value has it.
inline constexpr int FileChanged = -1;

// Requires: paFolder an open folder's descriptor. Effects: removes the entry paName directly in
// it (never following a link, never a directory) while it is still the file paFiled. Returns 0
// when that file no longer stands there (also when nothing did), FileChanged when another entry
// stands there or paFiled is not known, otherwise the errno value that says why it stays.
int DeleteFileIn(int paFolder, const std::string &paName, FileIdentity paFiled);

// Effects: as DeleteFileIn, for the entry at paPath in the folder its path names now.
int DeleteFile(const std::u16string &paPath, FileIdentity paFiled);
