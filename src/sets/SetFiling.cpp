#include "SetFiling.h"

#include "CutString.h"

#include <functional>
#include <string_view>
#include <unordered_set>

namespace {

constexpr std::size_t firstSlotCount = 1024;
constexpr std::size_t prefetchDistance = 16;

} // namespace

bool SetFiling::Set::IsComplete() const {
    for (const std::uint32_t file : Files) {
        if (file == NoFile) {
            return false;
        }
    }
    return true;
}

SetFiling::SetFiling(const PathBatch &paBatch) : fBatch(paBatch) {
    fSlots.assign(firstSlotCount, 0);
    // The files a later file replaced: the file, its set and the kind.
    std::vector<std::array<std::uint32_t, 3>> notes;
    const std::vector<PathBatch::File> &files = fBatch.Files();
    for (std::uint32_t file = 0; file < files.size(); ++file) {
        // A sorted folder's names stand scattered in memory: asking for a later one early lets
        // the waits for memory overlap.
        if (file + prefetchDistance < files.size()) {
            __builtin_prefetch(files[file + prefetchDistance].Name);
        }
        const std::uint32_t set = SetOf(file);
        const KindInfo *kind = KindOfName(fBatch.Name(files[file]));
        if (kind == nullptr) {
            continue;
        }
        const auto kindNumber = static_cast<std::uint32_t>(kind->Value);
        std::uint32_t &field = fSets[set].Files[kindNumber];
        if (field != NoFile && !fBatch.SamePath(field, file)) {
            notes.push_back({field, set, kindNumber});
        }
        field = file;
    }
    ListPassedOver(notes);
}

void SetFiling::ListPassedOver(const std::vector<std::array<std::uint32_t, 3>> &paNotes) {
    std::unordered_set<std::string> named;
    std::string path;
    for (const auto &[file, set, kind] : paNotes) {
        // A file given again may hold its field once more, or have been noted before.
        const std::uint32_t holder = fSets[set].Files[kind];
        if (fBatch.SamePath(file, holder)) {
            continue;
        }
        path.clear();
        fBatch.AppendPath(path, file);
        if (named.insert(path).second) {
            fPassedOver.push_back({file, holder});
        }
    }
}

bool SetFiling::HasPrefix(const Set &paSet, const PathBatch::File &paFile,
                          std::size_t paLength) const {
    const PathBatch::File &first = fBatch.Files()[paSet.First];
    return first.Folder == paFile.Folder && paSet.PrefixLength == paLength &&
           fBatch.Name(first).substr(0, paLength) == fBatch.Name(paFile).substr(0, paLength);
}

std::uint32_t SetFiling::PrefixHash(const PathBatch::File &paFile, std::size_t paLength) const {
    const std::size_t name = std::hash<std::string_view>()(fBatch.Name(paFile).substr(0, paLength));
    return static_cast<std::uint32_t>(name ^ (name >> 32) ^ (paFile.Folder * 0x9E3779B9U));
}

std::uint32_t SetFiling::SetOf(std::uint32_t paFile) {
    const PathBatch::File &file = fBatch.Files()[paFile];
    const std::size_t length = NamePrefixLength(fBatch.Name(file));
    // A set's files mostly follow one another, as a sorted folder lists them.
    if (!fSets.empty() && HasPrefix(fSets.back(), file, length)) {
        return static_cast<std::uint32_t>(fSets.size() - 1);
    }
    const std::uint32_t hash = PrefixHash(file, length);
    const std::size_t mask = fSlots.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t held = fSlots[slot];
        if (held == 0) {
            break;
        }
        const Set &set = fSets[held - 1];
        if (set.Hash == hash && HasPrefix(set, file, length)) {
            return held - 1;
        }
    }
    fSets.push_back(
        {{NoFile, NoFile, NoFile, NoFile}, paFile, static_cast<std::uint32_t>(length), hash});
    const auto set = static_cast<std::uint32_t>(fSets.size() - 1);
    // At most half the slots hold a set, so a search soon meets a free one.
    if (fSets.size() * 2 > fSlots.size()) {
        fSlots.assign(fSlots.size() * 2, 0);
        for (std::uint32_t standing = 0; standing < fSets.size(); ++standing) {
            Index(standing);
        }
    } else {
        Index(set);
    }
    return set;
}

void SetFiling::Index(std::uint32_t paSet) {
    const std::size_t mask = fSlots.size() - 1;
    std::size_t slot = fSets[paSet].Hash & mask;
    while (fSlots[slot] != 0) {
        slot = (slot + 1) & mask;
    }
    fSlots[slot] = paSet + 1;
}

void SetFiling::AppendPrefix(std::string &paOut, const Set &paSet) const {
    const PathBatch::File &first = fBatch.Files()[paSet.First];
    paOut += fBatch.FolderPath(first.Folder);
    paOut += fBatch.Name(first).substr(0, paSet.PrefixLength);
}
