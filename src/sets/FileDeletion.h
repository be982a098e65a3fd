#pragma once

#include <string>

// A file that was to be deleted but still stands on disk, with the system's reason.
struct UndeletedFile {
    std::u16string Path;
    int Error; // the errno value that says why the entry stays

    bool operator==(const UndeletedFile &paOther) const {
        return Path == paOther.Path && Error == paOther.Error;
    }
};

// Effects: removes exactly the entry at paPath: never recursively, a symbolic link itself rather
// than its target, and never a directory. Returns 0 when nothing is left at paPath afterwards
// (also when nothing was there to begin with), otherwise the errno value that says why not.
int DeleteFile(const std::u16string &paPath);
