/*
 * Keeps one folder's review marks in memory and splits prefixes into folder and name. Names pass
 * IsSetName before they are stored, and a set without marks has no entry, so lookups, comparison
 * and the saved text agree on what unmarked means. The setters change nothing when they refuse a
 * name.
 */
#include "ReviewState.h"

bool IsSetName(std::string_view paName) {
    // The explicit length 2 keeps the NUL in the searched characters; a plain literal would end
    // before it.
    return !paName.empty() && paName.size() <= MaxSetNameBytes && paName != "." && paName != ".." &&
           paName.find_first_of(std::string_view("/\0", 2)) == paName.npos;
}

std::string FolderKey(std::string paPath) {
    if (paPath.empty() || paPath.back() != '/') {
        paPath += '/';
    }
    return paPath;
}

SetPlace PlaceOfPrefix(std::string_view paPrefix) {
    const std::size_t slash = paPrefix.rfind('/');
    if (slash == paPrefix.npos) {
        return {std::string(), std::string(paPrefix)};
    }
    // The slash stays with the folder: "/a/b/img" gives "/a/b/" and "img".
    return {std::string(paPrefix.substr(0, slash + 1)), std::string(paPrefix.substr(slash + 1))};
}

SetMarks ReviewState::MarksOf(const std::string &paName) const {
    const auto found = fMarks.find(paName);
    return found == fMarks.end() ? SetMarks{} : found->second;
}

bool ReviewState::SetMarksOf(const std::string &paName, SetMarks paMarks) {
    if (!IsSetName(paName)) {
        return false;
    }
    // Erasing instead of storing empty marks keeps operator== from telling a set unmarked again
    // from one never marked.
    if (paMarks.IsEmpty()) {
        fMarks.erase(paName);
    } else {
        fMarks[paName] = paMarks;
    }
    return true;
}

bool ReviewState::SetShown(std::string paName) {
    if (!paName.empty() && !IsSetName(paName)) {
        return false;
    }
    fShown = std::move(paName);
    return true;
}

std::size_t ReviewState::KeepOnlySets(const std::unordered_set<std::string> &paPresent) {
    std::size_t dropped = 0;
    for (auto mark = fMarks.begin(); mark != fMarks.end();) {
        if (paPresent.count(mark->first) == 0) {
            // erase returns the next entry, so the loop must not advance as well.
            mark = fMarks.erase(mark);
            ++dropped;
        } else {
            ++mark;
        }
    }
    if (!fShown.empty() && paPresent.count(fShown) == 0) {
        fShown.clear();
    }
    return dropped;
}

bool ReviewState::operator==(const ReviewState &paOther) const {
    return fFolder == paOther.fFolder && fMarks == paOther.fMarks && fShown == paOther.fShown &&
           Fit == paOther.Fit && Panel == paOther.Panel;
}
