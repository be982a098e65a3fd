#pragma once

#include <QObject>

#include <string>
#include <vector>

class FolderWatcher;
class PendingDeletes;
class ViewHost;

// Folders named on the command line or dropped: their sets follow the disk while they are open.
// Files completed in them are filed as an opening would file them; files gone empty their fields,
// and sets left with no file leave the ring. No file is ever deleted here.
class LiveFolders : public QObject {
    Q_OBJECT
public:
    // paHost and paPending outlive this.
    LiveFolders(ViewHost &paHost, PendingDeletes &paPending, QObject *paParent);

    FolderWatcher *Watcher; // owned by this

    // Effects: paFolders are watched from now on, and the folders that cannot be are reported.
    void WatchFolders(std::vector<std::u16string> paFolders);
    // The named folders watched now, as Watcher has them.
    const std::vector<std::u16string> &WatchedFolders() const { return fWatchedFolders; }
    // Effects: nothing the disk does changes the ring any more: the window closes.
    void StopFollowing() { fStopped = true; }

private:
    // Effects: files complete in a watched folder are filed as an opening would file them.
    void FilesArrived(const std::vector<std::u16string> &paPaths);
    // Effects: files gone from a watched folder empty their fields; emptied sets leave the ring.
    void FilesLeft(const std::vector<std::u16string> &paPaths);
    // Effects: the ring follows a new listing of every watched folder.
    void EventsLost();
    // Effects: paFolder is watched no more, and its files leave their sets.
    void FolderGone(const std::u16string &paFolder);
    // Effects: the fields that hold paPaths are emptied and sets left with no file leave the ring;
    // no file is deleted.
    void ForgetFiles(const std::vector<std::u16string> &paPaths);
    // paPaths but those of deletes waiting or under way, which no listing may bring back.
    std::vector<std::u16string> NotHeld(const std::vector<std::u16string> &paPaths) const;

    ViewHost &fHost;
    PendingDeletes &fPending;
    std::vector<std::u16string> fWatchedFolders;
    bool fStopped = false;
};
