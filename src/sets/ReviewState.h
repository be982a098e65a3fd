#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

// What the user has marked on one set.
struct SetMarks {
    bool Seen = false;
    bool Kept = false;

    bool IsEmpty() const { return !Seen && !Kept; }
    bool operator==(const SetMarks &paOther) const {
        return Seen == paOther.Seen && Kept == paOther.Kept;
    }
};

// The longest set name a review keeps, in bytes: a name is the start of a file name.
inline constexpr std::size_t MaxSetNameBytes = 255;
// The longest folder path a review keeps, in bytes (PATH_MAX).
inline constexpr std::size_t MaxFolderPathBytes = 4096;

// Effects: whether paName can name a set within its folder: 1 to MaxSetNameBytes bytes, no '/'
// and no NUL, and neither "." nor "..", so that no name reaches outside the folder.
bool IsSetName(std::string_view paName);

// Effects: paPath (a full path's bytes) with its closing '/', the form a review keys its folder
// by, as PathBatch and FolderHandle hold folders.
std::string FolderKey(std::string paPath);

// Where a set stands: its folder (closing '/' included) and its name within it.
struct SetPlace {
    std::string Folder;
    std::string Name;
};

// Effects: the folder and name of the set whose prefix is paPrefix (a full path's bytes).
SetPlace PlaceOfPrefix(std::string_view paPrefix);

// The remembered review of one folder: which of its sets are seen and kept, the set shown last,
// and whether fit and the description panel were on. Sets are named by their prefix's last
// component, as bytes. Plain data: a copy is a snapshot that any thread may write out.
class ReviewState {
public:
    ReviewState() = default;
    // Effects: an empty review of the folder paFolder (taken as FolderKey takes it).
    explicit ReviewState(std::string paFolder) : fFolder(FolderKey(std::move(paFolder))) {}

    const std::string &Folder() const { return fFolder; }

    // Effects: the marks of paName; none for a set never marked.
    SetMarks MarksOf(const std::string &paName) const;
    // Effects: paName's marks become paMarks; no marks forget it. False, and nothing changes, when
    // paName is no set name (IsSetName).
    bool SetMarksOf(const std::string &paName, SetMarks paMarks);
    // Every set with a mark, by name.
    const std::unordered_map<std::string, SetMarks> &Marks() const { return fMarks; }

    // The name of the set shown last, or empty.
    const std::string &Shown() const { return fShown; }
    // Effects: paName is the set shown; empty for none. False, and nothing changes, for a name
    // that is neither empty nor a set name.
    bool SetShown(std::string paName);

    bool Fit = false;   // fit (F) was on
    bool Panel = false; // the description panel (I) was on

    // Effects: the marks of every set not in paPresent go, and the shown set when it is not in
    // it either. Returns how many sets' marks went.
    std::size_t KeepOnlySets(const std::unordered_set<std::string> &paPresent);

    bool operator==(const ReviewState &paOther) const;
    bool operator!=(const ReviewState &paOther) const { return !(*this == paOther); }

private:
    std::string fFolder; // closing '/' included
    std::unordered_map<std::string, SetMarks> fMarks;
    std::string fShown;
};
