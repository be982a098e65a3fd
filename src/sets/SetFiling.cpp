#include "SetFiling.h"

#include "CutString.h"

#include <algorithm>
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

// A folder's listing files its names in ascending order, so a set's files follow one another:
// while the listing is fresh, a prefix other than the previous file's has no set yet, and the
// million sets of a large folder never need the index. The run stays fresh while
// - no set of its folder stood before it (no other PATH filed one),
// - its names ascend (as a listing gives them), and
// - no set was made by a whole name with one underscore: the names that continue such a name
//   after an underscore share its set, and may follow other sets before they come.
// Otherwise, any set of the prefix is made by an earlier name of the run that holds two
// underscores or none; the names between it and this one share its start, so the previous file
// is of the same set, and one with none is this name itself.
SetFiling::SetFiling(const PathBatch &paBatch) : fBatch(paBatch) {
    fSlots.assign(firstSlotCount, 0);
    fFolderHasSets.assign(fBatch.FolderCount(), false);
    // The files a later file replaced: the file, its set and the kind.
    std::vector<std::array<std::uint32_t, 3>> notes;
    const std::vector<PathBatch::File> &files = fBatch.Files();
    const std::vector<PathBatch::SortedRun> &runs = fBatch.SortedRuns();
    std::size_t nextRun = 0;
    std::uint32_t runEnd = 0;
    bool fresh = false;
    std::uint32_t previous = NoFile;
    for (std::uint32_t file = 0; file < files.size(); ++file) {
        // A sorted folder's names stand scattered in memory: asking for a later one early lets
        // the waits for memory overlap.
        if (file + prefetchDistance < files.size()) {
            __builtin_prefetch(files[file + prefetchDistance].Name);
        }
        const std::string_view name = fBatch.Name(files[file]);
        if (file == runEnd) {
            fresh = false;
        }
        if (nextRun < runs.size() && runs[nextRun].First == file) {
            fresh = !fFolderHasSets[files[file].Folder];
            runEnd = runs[nextRun].End;
            ++nextRun;
        } else if (fresh && !(fBatch.Name(files[file - 1]) < name)) {
            fresh = false;
        }
        const std::size_t setsBefore = fSets.size();
        const std::uint32_t set = SetOf(file, previous, fresh);
        if (fresh && fSets.size() != setsBefore && fSets[set].PrefixLength == name.size() &&
            std::count(name.begin(), name.end(), '_') == 1) {
            fresh = false;
        }
        previous = set;
        const KindInfo *kind = KindOfName(name);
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

std::uint32_t SetFiling::SetOf(std::uint32_t paFile, std::uint32_t paPrevious, bool paFresh) {
    const PathBatch::File &file = fBatch.Files()[paFile];
    const std::size_t length = NamePrefixLength(fBatch.Name(file));
    if (paPrevious != NoFile && HasPrefix(fSets[paPrevious], file, length)) {
        return paPrevious;
    }
    const std::uint32_t hash = PrefixHash(file, length);
    if (!paFresh) {
        IndexWaitingSets();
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
    }
    fSets.push_back(
        {{NoFile, NoFile, NoFile, NoFile}, paFile, static_cast<std::uint32_t>(length), hash});
    fFolderHasSets[file.Folder] = true;
    if (!paFresh) {
        IndexWaitingSets();
    }
    return static_cast<std::uint32_t>(fSets.size() - 1);
}

void SetFiling::IndexWaitingSets() {
    if (fIndexed == fSets.size()) {
        return;
    }
    // At most half the slots hold a set, so a search soon meets a free one.
    if (fSets.size() * 2 > fSlots.size()) {
        std::size_t slots = fSlots.size();
        while (fSets.size() * 2 > slots) {
            slots *= 2;
        }
        fSlots.assign(slots, 0);
        fIndexed = 0;
    }
    for (; fIndexed < fSets.size(); ++fIndexed) {
        Index(fIndexed);
    }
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
