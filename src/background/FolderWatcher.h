#pragma once

#include <QObject>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QSocketNotifier;

// A folder that cannot be watched, and why.
struct UnwatchedFolder {
    std::u16string Folder; // as given to Watch
    int Error;             // the errno value of adding the watch
};

// Watches folders, not the folders inside them, through the kernel's inotify, and reports on the
// thread that owns it the files that arrive in them and leave them, in the kernel's order. A path
// reported is the folder as given, a '/' and the file's name decoded with Utf8ToUtf16, as
// RecordingFilesInFolder makes it, so it matches the paths a listing of the folder filed; like
// that listing, it reports only files of one of the kinds (KindOfPath). Reports come in batches
// of at most BatchLimit paths, one batch per turn of the event loop. It is used on the thread that
// made it; a slot of its signals may call Watch, and destroys it only through deleteLater.
class FolderWatcher : public QObject {
    Q_OBJECT

public:
    // A burst of files is handed over in batches this large at most, so the owner's thread can
    // paint and take input between them.
    static constexpr std::size_t BatchLimit = 256;

    explicit FolderWatcher(QObject *paParent = nullptr);
    ~FolderWatcher() override;

    // Effects: watches exactly paFolders from now on (empty: none); reports not yet handed over
    // for folders no longer watched are dropped. Returns the folders that cannot be watched.
    std::vector<UnwatchedFolder> Watch(const std::vector<std::u16string> &paFolders);

signals:
    // Files closed after writing, or moved into a watched folder; a file only made is not one.
    void FilesArrived(const std::vector<std::u16string> &paPaths);
    // Files deleted from, or moved out of, a watched folder.
    void FilesLeft(const std::vector<std::u16string> &paPaths);
    // The kernel dropped events: any watched folder may have changed unseen, so list them again.
    void EventsLost();
    // paFolder (as given to Watch) was deleted, moved or unmounted; it is watched no more.
    void FolderGone(const std::u16string &paFolder);

private:
    enum class Change { Arrived, Left, Lost, Gone };
    // One report not yet handed over.
    struct Pending {
        Change What;
        int Watch;           // the watch it came from; -1 for Lost
        std::u16string Path; // the file, or the folder that is gone
    };
    struct WatchedFolder {
        std::u16string Folder; // as given
        std::u16string Base;   // the folder with a '/' at its end, which each name follows
    };

    // Effects: reads every event the kernel holds, queues their reports and starts their delivery.
    void ReadEvents();
    // Effects: queues the report one event makes, if any, and gives up a watch whose folder left.
    void Take(int paWatch, std::uint32_t paMask, std::string_view paName);
    // Effects: hands over the next batch and schedules the one after it.
    void Deliver();

    int fDescriptor = -1;                       // the inotify instance; this owns it
    int fOpenError = 0;                         // why there is no instance, when there is none
    std::unique_ptr<QSocketNotifier> fNotifier; // this owns it; none without an instance
    QTimer fDelivery; // hands over the next batch on the next turn of the event loop
    std::unordered_map<int, WatchedFolder> fFolders; // watch -> folder
    std::deque<Pending> fPending;                    // in the kernel's order
};
