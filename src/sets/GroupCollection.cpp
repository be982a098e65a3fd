#include "GroupCollection.h"

#include "CutString.h"
#include "Kind.h"
#include "Utf16ToUtf8.h"

#include <cassert>
#include <cstddef>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unordered_set>
#include <utility>

GroupCollection::~GroupCollection() {
    ClearList();
}

tGroup *GroupCollection::Last() const {
    tGroup *head = Head();
    return head == nullptr ? nullptr : Pred(head);
}

tGroup *GroupCollection::GetGroup(const std::u16string &paName) const {
    const auto found = fIndex.find(std::u16string_view(paName));
    return found == fIndex.end() ? nullptr : found->second;
}

namespace {

// The files a batch replaces, each with the set and kind that took its place: what the set holds
// of that kind once the batch is filed is the replacement.
class PassedOverNotes {
public:
    // Effects: notes paSet's file of paKind when paPath is about to take its place.
    void Note(const tGroup &paSet, Kind paKind, const std::u16string &paPath) {
        if (paSet.HasFile(paKind) && !paSet.HoldsFile(paKind, paPath)) {
            fFiles.push_back({paSet.File(paKind), {}});
            fHolders.push_back({&paSet, paKind});
        }
    }

    // Effects: the noted files that no set holds, each once, with their replacements.
    std::vector<PassedOverFile> Finish() {
        std::vector<PassedOverFile> passed;
        if (fFiles.empty()) {
            return passed;
        }
        // Reserved, so the views of the paths already taken stay valid.
        passed.reserve(fFiles.size());
        std::unordered_set<std::u16string_view> named;
        for (std::size_t index = 0; index < fFiles.size(); ++index) {
            // A file given again may hold its place once more, or have been noted before.
            std::u16string &path = fFiles[index].Path;
            const auto [set, kind] = fHolders[index];
            if (set->HoldsFile(kind, path) || named.count(path) != 0) {
                continue;
            }
            passed.push_back({std::move(path), set->File(kind)});
            named.insert(passed.back().Path);
        }
        return passed;
    }

private:
    std::vector<PassedOverFile> fFiles;
    std::vector<std::pair<const tGroup *, Kind>> fHolders; // what replaced each of fFiles
};

} // namespace

std::vector<PassedOverFile>
GroupCollection::AddFilesToGroups(const std::vector<std::u16string> &paFiles,
                                  const std::vector<FileIdentity> &paIdentities) {
    assert(paIdentities.empty() || paIdentities.size() == paFiles.size());
    // At most one new set per path: growing the index once beats rehashing along the way.
    fIndex.reserve(fIndex.size() + paFiles.size());
    std::u16string name;
    std::u16string suffix;
    PassedOverNotes passedOver;
    for (std::size_t index = 0; index < paFiles.size(); ++index) {
        const std::u16string &path = paFiles[index];
        if (const auto [set, kind] = PlaceToFill(path, name, suffix); kind != nullptr) {
            HoldFolder(*set, path);
            const FileIdentity given = paIdentities.empty() ? FileIdentity{} : paIdentities[index];
            passedOver.Note(*set, kind->Value, path);
            set->SetFile(kind->Value, path, given.IsKnown() ? given : LookUp(*set, path));
        }
    }
    return passedOver.Finish();
}

std::vector<PassedOverFile>
GroupCollection::AddFilesToGroups(std::vector<std::u16string> &&paFiles,
                                  const std::vector<FileIdentity> &paIdentities) {
    std::vector<PassedOverFile> passedOver = AddFilesToGroups(paFiles, paIdentities);
    // Freed together once filed, not one by one: the sets made meanwhile then stand apart from
    // the room the paths leave, which can go back to the system whole.
    std::vector<std::u16string>().swap(paFiles);
    return passedOver;
}

void GroupCollection::HoldFolder(tGroup &paSet, const std::u16string &paPath) {
    if (paSet.Folder() != nullptr) {
        return;
    }
    const std::size_t slash = paPath.rfind(u'/');
    if (slash == std::u16string::npos) {
        return;
    }
    // A batch comes folder by folder: the folder of the set before is most often this one's.
    if (fLastFolder != nullptr && slash + 1 == fLastFolder->first.size() &&
        paPath.compare(0, slash + 1, fLastFolder->first) == 0) {
        paSet.SetFolder(fLastFolder->second);
        return;
    }
    const std::u16string folder = paPath.substr(0, slash + 1);
    if (const auto held = fFolders.find(folder); held != fFolders.end()) {
        fLastFolder = &*held;
        paSet.SetFolder(held->second);
        return;
    }
    if (fFolders.size() >= MaxHeldFolders) {
        return;
    }
    int error = 0;
    // One that cannot be opened now is tried again with the next set of the folder.
    if (std::shared_ptr<const FolderHandle> opened =
            FolderHandle::Open(Utf16ToUtf8(folder), error)) {
        paSet.SetFolder(opened);
        fLastFolder = &*fFolders.emplace(folder, std::move(opened)).first;
    }
}

FileIdentity GroupCollection::LookUp(const tGroup &paSet, const std::u16string &paPath) {
    const std::string path = Utf16ToUtf8(paPath);
    const std::size_t slash = path.rfind('/');
    if (const FolderHandle *folder = paSet.Folder().get();
        folder != nullptr && slash != std::string::npos &&
        path.compare(0, slash + 1, folder->Path()) == 0) {
        return folder->IdentityOf(path.substr(slash + 1));
    }
    struct stat status {};
    if (path.find('\0') != std::string::npos || ::lstat(path.c_str(), &status) != 0) {
        return {};
    }
    return IdentityOf(status);
}

std::pair<tGroup *, const KindInfo *> GroupCollection::PlaceToFill(const std::u16string &paPath,
                                                                   std::u16string &paName,
                                                                   std::u16string &paSuffix) {
    CutString(paPath, paName, paSuffix);
    tGroup *group = GetGroup(paName);
    if (group == nullptr) {
        auto created = std::make_unique<tGroup>(paName);
        // Indexed before it is linked, so a failed allocation leaves neither holding it.
        fIndex.emplace(std::u16string_view(created->Prefix()), created.get());
        group = created.release();
        fList.InsertOnLastPlace(group);
        ++fRevision;
    }
    return {group, KindOfSuffix(paSuffix)};
}

ForgottenFile GroupCollection::ForgetFile(const std::u16string &paPath) {
    const KindInfo *kind = KindOfPath(paPath);
    if (kind == nullptr) {
        return {};
    }
    std::u16string name;
    std::u16string suffix;
    CutString(paPath, name, suffix);
    tGroup *group = GetGroup(name);
    // The field may hold a later file of the same prefix and kind, which stays.
    if (group == nullptr || !group->HoldsFile(kind->Value, paPath)) {
        return {};
    }
    group->ClearFile(kind->Value);
    return {group, group->HasNoFile()};
}

bool GroupCollection::IsSomeGroupIncomplete() const {
    tGroup *head = Head();
    if (head == nullptr) {
        return false;
    }
    const tGroup *group = head;
    do {
        if (!group->IsComplete() && !group->IsKept()) {
            return true;
        }
        group = Succ(group);
    } while (group != head);
    return false;
}

std::vector<UndeletedFile> GroupCollection::DeleteGroup(tGroup *paGroup) {
    return TakeGroup(paGroup)->DeleteFiles();
}

std::vector<UndeletedFile> GroupCollection::DeleteIncompleteGroups() {
    std::vector<UndeletedFile> remaining;
    for (const std::unique_ptr<tGroup> &group : TakeIncompleteGroups()) {
        for (UndeletedFile &file : group->DeleteFiles()) {
            remaining.push_back(std::move(file));
        }
    }
    return remaining;
}

std::unique_ptr<tGroup> GroupCollection::TakeGroup(tGroup *paGroup) {
    assert(paGroup != nullptr && GetGroup(paGroup->Prefix()) == paGroup);
    fList.GetOut(paGroup);
    fIndex.erase(std::u16string_view(paGroup->Prefix()));
    ++fRevision;
    return std::unique_ptr<tGroup>(paGroup);
}

std::vector<RingPlace> GroupCollection::PlacesOf(const std::vector<tGroup *> &paSets) const {
    std::vector<RingPlace> places(paSets.size());
    const tGroup *head = Head();
    for (std::size_t index = 0; index < paSets.size(); ++index) {
        const tGroup *set = paSets[index];
        if (set != head) {
            const tGroup *before = Pred(set);
            places[index].After = index > 0 && before == paSets[index - 1] ? places[index - 1].After
                                                                           : before->Prefix();
        }
    }
    for (std::size_t index = paSets.size(); index-- > 0;) {
        const tGroup *after = Succ(paSets[index]);
        if (after != head) {
            places[index].Before = index + 1 < paSets.size() && after == paSets[index + 1]
                                       ? places[index + 1].Before
                                       : after->Prefix();
        }
    }
    return places;
}

std::vector<tGroup *> GroupCollection::PutBack(std::vector<std::unique_ptr<tGroup>> paSets,
                                               const std::vector<RingPlace> &paPlaces) {
    assert(paSets.size() == paPlaces.size());
    std::vector<tGroup *> back;
    // The last set put back of the run that shares its neighbours; the next of the run follows it.
    tGroup *runLast = nullptr;
    for (std::size_t index = 0; index < paSets.size(); ++index) {
        std::unique_ptr<tGroup> &set = paSets[index];
        const RingPlace &place = paPlaces[index];
        if (index > 0 && place.After != paPlaces[index - 1].After) {
            runLast = nullptr;
        }
        if (set->HasNoFile()) {
            continue;
        }
        if (tGroup *standing = GetGroup(set->Prefix())) {
            for (const KindInfo &kind : Kinds) {
                if (!standing->HasFile(kind.Value) && set->HasFile(kind.Value)) {
                    standing->SetFile(kind.Value, set->File(kind.Value), set->Identity(kind.Value));
                }
            }
            back.push_back(standing);
            continue;
        }
        tGroup *after = runLast;
        tGroup *before = nullptr;
        if (after == nullptr && !place.After.empty()) {
            after = GetGroup(place.After);
            // Its neighbour before it has gone: the one after it still tells the place.
            if (after == nullptr) {
                before = place.Before.empty() ? nullptr : GetGroup(place.Before);
                after = before == nullptr ? Last() : (before == Head() ? nullptr : Pred(before));
            }
        }
        fIndex.emplace(std::u16string_view(set->Prefix()), set.get());
        if (after == nullptr) {
            fList.InsertOnFirstPlace(set.get());
        } else {
            fList.Insert(after, set.get());
        }
        runLast = set.release();
        ++fRevision;
        back.push_back(runLast);
    }
    return back;
}

std::vector<std::unique_ptr<tGroup>> GroupCollection::TakeIncompleteGroups() {
    std::vector<std::unique_ptr<tGroup>> taken;
    if (IsEmpty()) {
        return taken;
    }
    const tGroup *last = Last();
    tGroup *group = Head();
    bool handledLast = false;
    while (!handledLast) {
        // Noted before the set may go: a removed set's links must not be followed.
        tGroup *next = Succ(group);
        handledLast = group == last;
        if (!group->IsComplete() && !group->IsKept()) {
            fList.GetOut(group);
            taken.emplace_back(group);
        }
        group = next;
    }
    if (taken.empty()) {
        return taken;
    }
    // Opening often leaves most sets incomplete: filing those that stay anew is then cheaper than
    // erasing each that goes.
    if (taken.size() > fIndex.size() / 2) {
        fIndex.clear();
        if (tGroup *head = Head()) {
            tGroup *stays = head;
            do {
                fIndex.emplace(std::u16string_view(stays->Prefix()), stays);
                stays = Succ(stays);
            } while (stays != head);
        }
    } else {
        for (const std::unique_ptr<tGroup> &gone : taken) {
            fIndex.erase(std::u16string_view(gone->Prefix()));
        }
    }
    ++fRevision;
    return taken;
}

void GroupCollection::ClearList() {
    while (tGroup *head = Head()) {
        fList.GetOut(head);
        delete head;
    }
    fIndex.clear();
    fLastFolder = nullptr;
    fFolders.clear();
    ++fRevision;
}
