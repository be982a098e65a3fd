// Folders named on the command line or dropped: their sets follow the disk while they are open.
#include "LiveFolders.h"

#include "Dialogs.h"
#include "FailureText.h"
#include "FileNames.h"
#include "FolderListing.h"
#include "FolderWatcher.h"
#include "GroupCollection.h"
#include "PendingDeletes.h"
#include "ViewHost.h"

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

LiveFolders::LiveFolders(ViewHost &paHost, PendingDeletes &paPending, QObject *paParent)
    : QObject(paParent), Watcher(new FolderWatcher(this)), fHost(paHost), fPending(paPending) {
    using Paths = std::vector<std::u16string>;
    connect(Watcher, &FolderWatcher::FilesArrived, this, [this](const Paths &paPaths) {
        fHost.Run([this, &paPaths] { FilesArrived(paPaths); });
    });
    connect(Watcher, &FolderWatcher::FilesLeft, this,
            [this](const Paths &paPaths) { fHost.Run([this, &paPaths] { FilesLeft(paPaths); }); });
    connect(Watcher, &FolderWatcher::EventsLost, this,
            [this] { fHost.Run([this] { EventsLost(); }); });
    connect(Watcher, &FolderWatcher::FolderGone, this, [this](const std::u16string &paFolder) {
        fHost.Run([this, &paFolder] { FolderGone(paFolder); });
    });
}

void LiveFolders::WatchFolders(std::vector<std::u16string> paFolders) {
    const std::vector<UnwatchedFolder> unwatched = Watcher->Watch(paFolders);
    fWatchedFolders.clear();
    for (const std::u16string &folder : paFolders)
        if (std::none_of(
                unwatched.begin(), unwatched.end(),
                [&folder](const UnwatchedFolder &paOne) { return paOne.Folder == folder; }))
            fWatchedFolders.push_back(folder);
    if (!unwatched.empty())
        fHost.Boxes().ShowError(&fHost.Window(), ErrorBoxTitle(), UnwatchedFoldersText(unwatched));
}

void LiveFolders::FilesArrived(const std::vector<std::u16string> &paPaths) {
    if (fStopped)
        return;
    ShownSetNote before = fHost.NoteShownSet();
    before.Rewritten = std::any_of(paPaths.begin(), paPaths.end(), [&before](const auto &paPath) {
        return std::find(before.Files.begin(), before.Files.end(), paPath) != before.Files.end();
    });
    fHost.FilesRewritten(paPaths);
    fHost.Ring().AddFilesToGroups(NotHeld(paPaths));
    fHost.FollowDisk(before);
}

void LiveFolders::FilesLeft(const std::vector<std::u16string> &paPaths) {
    if (fStopped)
        return;
    const ShownSetNote before = fHost.NoteShownSet();
    ForgetFiles(paPaths);
    fHost.FollowDisk(before);
}

// Listed on the window's thread: the kernel drops events only when a burst outruns the window by
// far, and then a listing is the one way to learn what changed.
void LiveFolders::EventsLost() {
    if (fStopped)
        return;
    const ShownSetNote before = fHost.NoteShownSet();
    std::vector<std::u16string> listed;
    for (const std::u16string &folder : fWatchedFolders) {
        int error = 0;
        // A folder that cannot be listed holds nothing that can be shown.
        std::vector<std::u16string> files = RecordingFilesInFolder(folder, error);
        std::move(files.begin(), files.end(), std::back_inserter(listed));
    }
    // Filing a file again changes nothing; new sets go to the end in the listing's order.
    fHost.Ring().AddFilesToGroups(NotHeld(listed));
    const std::unordered_set<std::u16string_view> present(listed.begin(), listed.end());
    std::vector<std::u16string> gone;
    for (std::u16string &file : FilesInFolders(fHost.Ring(), fWatchedFolders))
        if (present.count(file) == 0)
            gone.push_back(std::move(file));
    ForgetFiles(gone);
    fHost.FollowDisk(before);
}

// Deleted, moved away or unmounted: none of its files is where the sets say any more.
void LiveFolders::FolderGone(const std::u16string &paFolder) {
    if (fStopped)
        return;
    fWatchedFolders.erase(std::remove(fWatchedFolders.begin(), fWatchedFolders.end(), paFolder),
                          fWatchedFolders.end());
    const ShownSetNote before = fHost.NoteShownSet();
    ForgetFiles(FilesInFolders(fHost.Ring(), {paFolder}));
    const std::u16string base = BaseOf(paFolder);
    std::vector<std::u16string> waiting = fPending.Files();
    waiting.erase(
        std::remove_if(waiting.begin(), waiting.end(),
                       [&base](const auto &paFile) { return !IsDirectlyIn(paFile, base); }),
        waiting.end());
    fPending.ForgetFiles(waiting);
    fHost.FollowDisk(before);
}

std::vector<std::u16string> LiveFolders::NotHeld(const std::vector<std::u16string> &paPaths) const {
    std::vector<std::u16string> kept;
    kept.reserve(paPaths.size());
    for (const std::u16string &path : paPaths)
        if (!fPending.Holds(path))
            kept.push_back(path);
    return kept;
}

void LiveFolders::ForgetFiles(const std::vector<std::u16string> &paPaths) {
    // Someone else deleted them: a waiting set comes back without them.
    fPending.ForgetFiles(paPaths);
    std::vector<std::u16string> forgotten;
    std::vector<tGroup *> emptied;
    for (const std::u16string &path : paPaths) {
        const ForgottenFile file = fHost.Ring().ForgetFile(path);
        if (file.Group == nullptr)
            continue;
        forgotten.push_back(path);
        if (file.GroupHasNoFile)
            emptied.push_back(file.Group);
    }
    fHost.FilesLeft(forgotten);
    // Taken, never deleted: the disk emptied them, and the window deletes only what the operator
    // deletes.
    fHost.ForgetSets(emptied);
}
