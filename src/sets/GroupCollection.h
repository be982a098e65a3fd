#pragma once

#include "FileIdentity.h"
#include "FolderHandle.h"
#include "Group.h"
#include "ZretazenyZoznam.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// A file that a later file of its set's prefix and kind replaced while a batch was filed: no set
// holds it, so it is neither shown nor deleted with its set.
struct PassedOverFile {
    std::u16string Path;        // the file passed over
    std::u16string Replacement; // the file its set holds in its place once the batch is filed
};

// How many files passed over a report names; it counts them all.
inline constexpr std::size_t PassedOverNamed = 10;

// What ForgetFile changed: the set that held the path (none when no set held it) and whether that
// set now holds no file at all.
struct ForgottenFile {
    tGroup *Group = nullptr;
    bool GroupHasNoFile = false;
};

// Where a set stood in the ring: between the nearest sets that stayed, by their prefixes; After
// is empty for a set that stood first, Before for one that stood last.
struct RingPlace {
    std::u16string After;
    std::u16string Before;
};

// The ordered collection of sets filed from one batch of paths. It owns its sets: they leave only
// through DeleteGroup/DeleteIncompleteGroups (files deleted), TakeGroup/TakeIncompleteGroups
// (handed to the caller, files kept) or ClearList (files kept). Callers walk it with Head() and
// the items' Succ()/Pred().
class GroupCollection {
public:
    GroupCollection() = default;
    // Disposes of every set; deletes no file.
    ~GroupCollection();
    GroupCollection(const GroupCollection &) = delete;
    GroupCollection &operator=(const GroupCollection &) = delete;

    // The first set, or none when the collection is empty.
    tGroup *Head() const { return static_cast<tGroup *>(fList.Head()); }
    // The last set, or none when the collection is empty.
    tGroup *Last() const;
    static tGroup *Succ(const tGroup *paGroup) { return static_cast<tGroup *>(paGroup->Succ()); }
    static tGroup *Pred(const tGroup *paGroup) { return static_cast<tGroup *>(paGroup->Pred()); }
    bool IsEmpty() const { return fList.IsEmpty(); }
    int GetCount() const { return fList.GetCount(); }
    // Changes whenever a set joins or leaves the ring, so a copy of its order knows when it is old.
    std::uint64_t Revision() const { return fRevision; }

    // The set whose Prefix() equals paName exactly, or none.
    tGroup *GetGroup(const std::u16string &paName) const;
    // Requires: paIdentities empty or one for each of paFiles (an unknown one is looked up).
    // Files each path, in order, into the set of its prefix, with the identity of the file it
    // names now; new sets go at the end, and a path takes the place of the file its set held of
    // its kind. Each set holds its folder open from its first file on. Returns the files so
    // replaced that no set holds afterwards, each once, in the order they were replaced; a path
    // given again replaces nothing, though its identity is taken anew.
    std::vector<PassedOverFile>
    AddFilesToGroups(const std::vector<std::u16string> &paFiles,
                     const std::vector<FileIdentity> &paIdentities = {});
    // The same, and frees the paths once filed: paFiles is left empty.
    std::vector<PassedOverFile>
    AddFilesToGroups(std::vector<std::u16string> &&paFiles,
                     const std::vector<FileIdentity> &paIdentities = {});
    // Effects: empties the field that holds exactly paPath (a file that left the disk); no set
    // leaves and no file is deleted. Returns that set, or none when no field holds paPath.
    ForgottenFile ForgetFile(const std::u16string &paPath);
    // True when at least one set is incomplete and not kept.
    bool IsSomeGroupIncomplete() const;
    // Requires: paGroup in this collection. Takes it out, deletes its files and disposes of it.
    // Returns its files that still exist afterwards.
    std::vector<UndeletedFile> DeleteGroup(tGroup *paGroup);
    // Removes every incomplete set that is not kept as DeleteGroup does, in collection order.
    // Returns their files that still exist afterwards.
    std::vector<UndeletedFile> DeleteIncompleteGroups();
    // Requires: paGroup in this collection. Takes it out and hands it to the caller, who owns it
    // from then on; no file is deleted.
    std::unique_ptr<tGroup> TakeGroup(tGroup *paGroup);
    // Requires: paSets members, in ring order. Returns where each stands, to put it back there.
    std::vector<RingPlace> PlacesOf(const std::vector<tGroup *> &paSets) const;
    // Requires: paPlaces from PlacesOf for paSets, taken out since. Effects: each set with a file
    // stands at its place again and the collection owns it: after the neighbour it had before it,
    // else before the one it had after it, else last; one whose prefix has a set meanwhile fills
    // that set's empty fields instead, and one with no file is disposed of. Returns the sets that
    // hold them, in order.
    std::vector<tGroup *> PutBack(std::vector<std::unique_ptr<tGroup>> paSets,
                                  const std::vector<RingPlace> &paPlaces);
    // Takes out every incomplete set that is not kept as TakeGroup does; returns them in collection
    // order.
    std::vector<std::unique_ptr<tGroup>> TakeIncompleteGroups();
    // Disposes of every set; deletes no file.
    void ClearList();

    // How many folders the collection holds open at most; the sets of further folders look
    // theirs up by path when they are deleted, so that open files are left for the stills.
    static constexpr std::size_t MaxHeldFolders = 256;

private:
    // Effects: paSet holds the folder of paPath open, when it does not yet and it can be.
    void HoldFolder(tGroup &paSet, const std::u16string &paPath);
    // Effects: the identity of the file at paPath, looked up in paSet's folder.
    static FileIdentity LookUp(const tGroup &paSet, const std::u16string &paPath);

    // Effects: finds the set of paPath's prefix, making it at the end when there is none, and
    // returns it with paPath's kind, or no kind for a path of none. paName and paSuffix are
    // working space, kept by the caller so that a batch reuses them.
    std::pair<tGroup *, const KindInfo *>
    PlaceToFill(const std::u16string &paPath, std::u16string &paName, std::u16string &paSuffix);

    tCList fList; // the ring of sets; the collection owns every item in it
    // Prefix -> set, kept in step with fList; each key views its own set's Prefix(), which the set
    // keeps unchanged and in place while it is indexed.
    std::unordered_map<std::u16string_view, tGroup *> fIndex;
    std::uint64_t fRevision = 0;
    // Folder path (closing '/' included) -> the folder held open, shared with its sets.
    std::unordered_map<std::u16string, std::shared_ptr<const FolderHandle>> fFolders;
    // The entry of fFolders last used, or none; the map's entries stay in place while it lives.
    const std::pair<const std::u16string, std::shared_ptr<const FolderHandle>> *fLastFolder =
        nullptr;
};
