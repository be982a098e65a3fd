// Folders named on the command line or dropped: their sets follow the disk while they are open.
#include "TForm1.h"

#include "Dialogs.h"
#include "FailureText.h"
#include "FileNames.h"
#include "FolderListing.h"
#include "FolderWatcher.h"
#include "PendingDeletes.h"
#include "StillLoader.h"
#include "StoryboardLoader.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace {

// The folder with a '/' at its end, as the paths of its files begin.
std::u16string BaseOf(const std::u16string &paFolder) {
    return !paFolder.empty() && paFolder.back() == u'/' ? paFolder : paFolder + u'/';
}

// True when paPath names an entry directly in the folder whose base is paBase.
bool IsDirectlyIn(const std::u16string &paPath, const std::u16string &paBase) {
    return paPath.size() > paBase.size() && paPath.compare(0, paBase.size(), paBase) == 0 &&
           paPath.find(u'/', paBase.size()) == std::u16string::npos;
}

// The files of the ring's sets that lie directly in one of paFolders, in ring order.
std::vector<std::u16string> FilesInFolders(const GroupCollection &paRing,
                                           const std::vector<std::u16string> &paFolders) {
    std::vector<std::u16string> bases;
    for (const std::u16string &folder : paFolders)
        bases.push_back(BaseOf(folder));
    std::vector<std::u16string> files;
    const tGroup *head = paRing.Head();
    for (const tGroup *group = head; group != nullptr;
         group = GroupCollection::Succ(group) == head ? nullptr : GroupCollection::Succ(group))
        for (const KindInfo &kind : Kinds)
            if (std::u16string file = group->File(kind.Value);
                !file.empty() &&
                std::any_of(bases.begin(), bases.end(), [&file](const std::u16string &paBase) {
                    return IsDirectlyIn(file, paBase);
                }))
                files.push_back(std::move(file));
    return files;
}

} // namespace

TForm1::ShownSet TForm1::NoteShownSet() const {
    if (ActiveGroup == nullptr)
        return {nullptr, {}};
    return {ActiveGroup,
            {ActiveGroup->AviFile(), ActiveGroup->XmlFile(), ActiveGroup->BmpFile(),
             ActiveGroup->JpgFile()}};
}

void TForm1::WatchFolders(const std::vector<std::u16string> &paFolders) {
    const std::vector<UnwatchedFolder> unwatched = Watcher->Watch(paFolders);
    fWatchedFolders.clear();
    for (const std::u16string &folder : paFolders)
        if (std::none_of(
                unwatched.begin(), unwatched.end(),
                [&folder](const UnwatchedFolder &paOne) { return paOne.Folder == folder; }))
            fWatchedFolders.push_back(folder);
    if (!unwatched.empty())
        fDialogs->ShowError(this, ErrorBoxTitle(), UnwatchedFoldersText(unwatched));
}

void TForm1::FolderFilesArrived(const std::vector<std::u16string> &paPaths) {
    if (fClosing)
        return;
    ShownSet before = NoteShownSet();
    before.Rewritten = std::any_of(paPaths.begin(), paPaths.end(), [&before](const auto &paPath) {
        return std::find(before.Files.begin(), before.Files.end(), paPath) != before.Files.end();
    });
    // A clip written again is read again.
    Storyboards->Forget(std::vector<QStringView>(paPaths.begin(), paPaths.end()));
    ListOfGroups->AddFilesToGroups(NotHeld(paPaths));
    FollowDisk(before);
}

void TForm1::FolderFilesLeft(const std::vector<std::u16string> &paPaths) {
    if (fClosing)
        return;
    const ShownSet before = NoteShownSet();
    ForgetFiles(paPaths);
    FollowDisk(before);
}

// Listed on the window's thread: the kernel drops events only when a burst outruns the window by
// far, and then a listing is the one way to learn what changed.
void TForm1::FolderEventsLost() {
    if (fClosing)
        return;
    const ShownSet before = NoteShownSet();
    std::vector<std::u16string> listed;
    for (const std::u16string &folder : fWatchedFolders) {
        int error = 0;
        // A folder that cannot be listed holds nothing that can be shown.
        std::vector<std::u16string> files = RecordingFilesInFolder(folder, error);
        std::move(files.begin(), files.end(), std::back_inserter(listed));
    }
    // Filing a file again changes nothing; new sets go to the end in the listing's order.
    ListOfGroups->AddFilesToGroups(NotHeld(listed));
    const std::unordered_set<std::u16string_view> present(listed.begin(), listed.end());
    std::vector<std::u16string> gone;
    for (std::u16string &file : FilesInFolders(*ListOfGroups, fWatchedFolders))
        if (present.count(file) == 0)
            gone.push_back(std::move(file));
    ForgetFiles(gone);
    FollowDisk(before);
}

// Deleted, moved away or unmounted: none of its files is where the sets say any more.
void TForm1::WatchedFolderGone(const std::u16string &paFolder) {
    if (fClosing)
        return;
    fWatchedFolders.erase(std::remove(fWatchedFolders.begin(), fWatchedFolders.end(), paFolder),
                          fWatchedFolders.end());
    const ShownSet before = NoteShownSet();
    ForgetFiles(FilesInFolders(*ListOfGroups, {paFolder}));
    const std::u16string base = BaseOf(paFolder);
    std::vector<std::u16string> waiting = Pending->Files();
    waiting.erase(
        std::remove_if(waiting.begin(), waiting.end(),
                       [&base](const auto &paFile) { return !IsDirectlyIn(paFile, base); }),
        waiting.end());
    Pending->ForgetFiles(waiting);
    FollowDisk(before);
}

std::vector<std::u16string> TForm1::NotHeld(const std::vector<std::u16string> &paPaths) const {
    std::vector<std::u16string> kept;
    kept.reserve(paPaths.size());
    for (const std::u16string &path : paPaths)
        if (!Pending->Holds(path))
            kept.push_back(path);
    return kept;
}

void TForm1::ForgetFiles(const std::vector<std::u16string> &paPaths) {
    // Someone else deleted them: a waiting set comes back without them.
    Pending->ForgetFiles(paPaths);
    std::vector<QStringView> forgotten;
    for (const std::u16string &path : paPaths) {
        const ForgottenFile file = ListOfGroups->ForgetFile(path);
        if (file.Group == nullptr)
            continue;
        forgotten.emplace_back(path);
        if (!file.GroupHasNoFile)
            continue;
        if (file.Group == ActiveGroup)
            ActiveGroup = SetAfterLeaving(file.Group);
        // Taken, never deleted: the disk emptied it, and the window deletes only what the
        // operator deletes.
        ListOfGroups->TakeGroup(file.Group);
    }
    Stills->Forget(forgotten);
    Storyboards->Forget(forgotten);
}

void TForm1::FollowDisk(const ShownSet &paBefore) {
    // Only an empty ring has no shown set; the first set to arrive is shown, as opening shows it.
    if (ActiveGroup == nullptr && !ListOfGroups->IsEmpty()) {
        ActiveGroup = ListOfGroups->Head();
        fTravel = 1;
    }
    const ShownSet now = NoteShownSet();
    const bool shownChanged =
        paBefore.Rewritten || now.Group != paBefore.Group || now.Files != paBefore.Files;
    // A still the disk changed may be caught between two writes: one that cannot be read is
    // drawn as such, without a box; the writer's next close brings it again.
    fFollowingDisk = true;
    try {
        // The controls stay locked while a clip plays; its end enables them by the ring as it is
        // then.
        if (IsLockedOut()) {
            if (shownChanged)
                ShowImage(ActiveGroup);
        } else if (shownChanged || IsOverviewShown()) {
            ShowActiveGroup();
        } else {
            UpdateLastAndFirstComponent();
        }
    } catch (const std::exception &) {
        ShowUnreadable();
    }
    fFollowingDisk = false;
    ShowPlace();
}
