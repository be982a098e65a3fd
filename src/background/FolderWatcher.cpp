#include "FolderWatcher.h"

#include "Kind.h"
#include "Utf16ToUtf8.h"
#include "Utf8ToUtf16.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>
#include <utility>

namespace {

// IN_CREATE is left out: a file being written is not complete until it is closed.
constexpr std::uint32_t WatchMask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM |
                                    IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr std::uint32_t ArrivalMask = IN_CLOSE_WRITE | IN_MOVED_TO;
constexpr std::uint32_t FolderGoneMask = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;
// Room for many events per read; a single one needs at most NAME_MAX + 1 bytes of name.
constexpr std::size_t ReadSize = 64 * 1024;

} // namespace

FolderWatcher::FolderWatcher(QObject *paParent) : QObject(paParent) {
    fDescriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fDescriptor < 0) {
        fOpenError = errno;
    } else {
        fNotifier = std::make_unique<QSocketNotifier>(fDescriptor, QSocketNotifier::Read);
        connect(fNotifier.get(), &QSocketNotifier::activated, this, &FolderWatcher::ReadEvents);
    }
    fDelivery.setSingleShot(true);
    fDelivery.setInterval(0);
    connect(&fDelivery, &QTimer::timeout, this, &FolderWatcher::Deliver);
}

FolderWatcher::~FolderWatcher() {
    // The notifier lets go of the descriptor before it closes.
    fNotifier.reset();
    if (fDescriptor >= 0)
        ::close(fDescriptor);
}

std::vector<UnwatchedFolder> FolderWatcher::Watch(const std::vector<std::u16string> &paFolders) {
    std::vector<UnwatchedFolder> unwatched;
    std::unordered_map<int, WatchedFolder> watched;
    for (const std::u16string &folder : paFolders) {
        if (fDescriptor < 0) {
            unwatched.push_back({folder, fOpenError});
            continue;
        }
        // A NUL would cut the path short and watch another folder.
        if (folder.find(u'\0') != std::u16string::npos) {
            unwatched.push_back({folder, ENOENT});
            continue;
        }
        const int watch = ::inotify_add_watch(fDescriptor, Utf16ToUtf8(folder).c_str(), WatchMask);
        if (watch < 0) {
            unwatched.push_back({folder, errno});
            continue;
        }
        std::u16string base = folder;
        if (base.empty() || base.back() != u'/')
            base += u'/';
        // Two names of one folder share a watch; the first name given reports its files.
        watched.emplace(watch, WatchedFolder{folder, std::move(base)});
    }
    for (const auto &[watch, folder] : fFolders)
        if (watched.count(watch) == 0)
            ::inotify_rm_watch(fDescriptor, watch);
    fFolders = std::move(watched);

    for (auto pending = fPending.begin(); pending != fPending.end();) {
        const bool kept =
            pending->What == Change::Lost ? !fFolders.empty() : fFolders.count(pending->Watch) != 0;
        pending = kept ? std::next(pending) : fPending.erase(pending);
    }
    if (fPending.empty())
        fDelivery.stop();
    return unwatched;
}

void FolderWatcher::ReadEvents() {
    alignas(inotify_event) char buffer[ReadSize];
    for (;;) {
        const ssize_t length = ::read(fDescriptor, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        // Empty (EAGAIN) or failing: the notifier calls again when there is more.
        if (length <= 0)
            break;
        for (std::size_t offset = 0; offset + sizeof(inotify_event) <= std::size_t(length);) {
            inotify_event event;
            std::memcpy(&event, buffer + offset, sizeof event);
            const char *name = buffer + offset + sizeof event;
            offset += sizeof event + event.len;
            // The name is padded with NULs to the next event's alignment.
            Take(event.wd, event.mask, std::string_view(name, ::strnlen(name, event.len)));
        }
    }
    if (!fPending.empty() && !fDelivery.isActive())
        fDelivery.start();
}

void FolderWatcher::Take(int paWatch, std::uint32_t paMask, std::string_view paName) {
    if (paMask & IN_Q_OVERFLOW) {
        if (!fFolders.empty())
            fPending.push_back({Change::Lost, -1, {}});
        return;
    }
    const auto found = fFolders.find(paWatch);
    // Events of a watch already given up are still queued after it.
    if (found == fFolders.end())
        return;
    if (paMask & FolderGoneMask) {
        fPending.push_back({Change::Gone, paWatch, found->second.Folder});
        // A moved folder's watch would follow it and report its files under the old name.
        if (paMask & IN_MOVE_SELF)
            ::inotify_rm_watch(fDescriptor, paWatch);
        fFolders.erase(found);
        return;
    }
    if (paMask & IN_ISDIR)
        return;
    std::u16string path;
    path.reserve(found->second.Base.size() + paName.size());
    path = found->second.Base;
    AppendUtf8AsUtf16(path, paName);
    // Markers, notes and partly written copies beside the recordings belong to no set.
    if (KindOfPath(path) == nullptr)
        return;
    fPending.push_back(
        {(paMask & ArrivalMask) != 0 ? Change::Arrived : Change::Left, paWatch, std::move(path)});
}

void FolderWatcher::Deliver() {
    if (fPending.empty())
        return;
    const Change what = fPending.front().What;
    if (what == Change::Lost) {
        fPending.pop_front();
        emit EventsLost();
    } else if (what == Change::Gone) {
        const std::u16string folder = std::move(fPending.front().Path);
        fPending.pop_front();
        emit FolderGone(folder);
    } else {
        std::vector<std::u16string> paths;
        while (!fPending.empty() && fPending.front().What == what && paths.size() < BatchLimit) {
            paths.push_back(std::move(fPending.front().Path));
            fPending.pop_front();
        }
        if (what == Change::Arrived)
            emit FilesArrived(paths);
        else
            emit FilesLeft(paths);
    }
    // A slot may have called Watch, which drops reports and may stop the delivery.
    if (!fPending.empty() && !fDelivery.isActive())
        fDelivery.start();
}
