#pragma once

#include "ReviewState.h"

#include <string>
#include <unordered_map>
#include <utility>

// The reviews the window keeps of the folders a command's sets stand in, each read the first
// time one of its sets is asked for. orvanta-sets only reads them: a review that cannot be read
// is left where it is, and noted.
class FolderReviews {
public:
    // Effects: reviews are read from paStateFolder; none at all when it is empty.
    explicit FolderReviews(std::string paStateFolder) : fStateFolder(std::move(paStateFolder)) {}

    // Requires: paFolder a full path with its closing '/'. Effects: the marks of the set paName
    // of paFolder; none when the folder has no review, or one that cannot be read.
    SetMarks MarksOf(const std::string &paFolder, const std::string &paName);
    // Effects: whether paFolder's review, or the state folder, is there but cannot be read, so
    // that which of its sets are kept is not known.
    bool IsUnknown(const std::string &paFolder);
    // Effects: appends one line "orvanta-sets: NOTE" for each review that could not be read, in
    // the order they were read, escaped as AppendEscapedText does; then forgets them.
    void TakeNotes(std::string &paOut);

private:
    struct Folder {
        ReviewState State;
        bool Unknown = false;
    };
    const Folder &Review(const std::string &paFolder);

    std::string fStateFolder;
    std::unordered_map<std::string, Folder> fFolders; // by folder path
    const Folder *fLast = nullptr;                    // the entry asked for last, or none
    const std::string *fLastPath = nullptr;           // its key
    std::string fNotes;
};
