/*
 * Reads folder reviews on demand and keeps each result, failures included, so a folder is loaded
 * once and its note is written once. MarksOf and IsUnknown both go through Review, which also
 * remembers the last folder asked for. The notes gather in fNotes until TakeNotes hands them over.
 */
#include "FolderReviews.h"

#include "Escaping.h"
#include "StateFolder.h"

SetMarks FolderReviews::MarksOf(const std::string &paFolder, const std::string &paName) {
    return Review(paFolder).State.MarksOf(paName);
}

bool FolderReviews::IsUnknown(const std::string &paFolder) {
    return Review(paFolder).Unknown;
}

void FolderReviews::TakeNotes(std::string &paOut) {
    paOut += fNotes;
    fNotes.clear();
}

const FolderReviews::Folder &FolderReviews::Review(const std::string &paFolder) {
    // A folder's sets follow one another: most asks are for the folder asked for last.
    if (fLast != nullptr && *fLastPath == paFolder) {
        return *fLast;
    }
    auto found = fFolders.find(paFolder);
    if (found == fFolders.end()) {
        ReviewLoad load = LoadReview(fStateFolder, paFolder, UnreadableReview::Leave);
        if (!load.Note.empty()) {
            fNotes += "orvanta-sets: ";
            AppendEscapedText(fNotes, load.Note);
            fNotes += '\n';
        }
        // A note from the load is what marks the folder as unknown.
        Folder folder{std::move(load.State), !load.Note.empty()};
        found = fFolders.emplace(paFolder, std::move(folder)).first;
    }
    // Pointers to the elements of an unordered_map stay valid when later insertions rehash it, and
    // nothing is erased here.
    fLast = &found->second;
    fLastPath = &found->first;
    return *fLast;
}
