#pragma once

#include "FileDeletion.h"
#include "ZretazenyZoznam.h"

#include <string>
#include <vector>

// One recording: up to four files whose paths share a prefix. Each file field holds a full path
// exactly as given, or is empty when the set has no file of that kind.
class tGroup : public tBaseItem {
public:
    std::u16string Prefix;
    std::u16string AviFile;
    std::u16string XmlFile;
    std::u16string BmpFile;
    std::u16string JpgFile;

    // Effects: true exactly when all four file fields are non-empty; the disk is not consulted.
    bool IsComplete() const;
    // Effects: true exactly when all four file fields are empty.
    bool HasNoFile() const;
    // Effects: how many of the four file fields are non-empty.
    int FileCount() const;

    // Effects: deletes the clip, description, bitmap and JPEG files, in that order; a failure
    // does not stop the others. Returns the files that still exist afterwards with the reason, so
    // the caller can tell the user; the fields themselves are left as they were.
    std::vector<UndeletedFile> DeleteFiles() const;
};
