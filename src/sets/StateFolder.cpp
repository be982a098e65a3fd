#include "StateFolder.h"

#include "RenameNoReplace.h"
#include "ReviewStateText.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t folderMode = 0700;
constexpr mode_t fileMode = 0600;
// How many set-aside files of one review and reason may gather before the next stays in place.
constexpr int maxSetAside = 100;
// What a save's new file is named: the review's name, this, the writer's process and thread.
constexpr std::string_view newFileInfix = ".new-";
constexpr std::string_view reviewSuffix = ".review";
// The state folder's own folder, in XDG_STATE_HOME or ~/.local/state.
constexpr std::string_view programFolder = "/orvanta";

// A descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int paValue) : fValue(paValue) {}
    ~Descriptor() {
        if (fValue >= 0) {
            ::close(fValue);
        }
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int Get() const { return fValue; }
    // Effects: closes it now; false, with errno set, when closing reported an error.
    bool Close() {
        const int value = fValue;
        fValue = -1;
        return ::close(value) == 0;
    }

private:
    int fValue; // owned, or -1
};

bool IsAbsolute(const char *paPath) {
    return paPath != nullptr && paPath[0] == '/';
}

// Effects: makes paPath and every missing folder on its way, each 0700; false, with errno set,
// when one cannot be made.
bool MakeFolders(const std::string &paPath) {
    for (std::size_t slash = paPath.find('/', 1);; slash = paPath.find('/', slash + 1)) {
        const std::string part = paPath.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), folderMode) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}

bool WriteAll(int paFile, const std::string &paText) {
    std::size_t written = 0;
    while (written < paText.size()) {
        const ssize_t count = ::write(paFile, paText.data() + written, paText.size() - written);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

// Effects: reads paFile to its end, at most paLimit + 1 bytes so that more than paLimit shows;
// false, with errno set, on a read error.
bool ReadAll(int paFile, std::size_t paLimit, std::string &paText) {
    paText.clear();
    constexpr std::size_t block = 1 << 16;
    for (;;) {
        const std::size_t at = paText.size();
        paText.resize(at + block);
        const ssize_t count = ::read(paFile, paText.data() + at, block);
        if (count < 0) {
            paText.resize(at);
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        paText.resize(at + static_cast<std::size_t>(count));
        if (count == 0 || paText.size() > paLimit) {
            return true;
        }
    }
}

// Effects: renames paName in paFolder to the first free "paName.paReason-N"; returns that name,
// or empty with errno set when none could be taken.
std::string SetAside(int paFolder, const std::string &paName, const char *paReason) {
    for (int number = 1; number <= maxSetAside; ++number) {
        const std::string aside = paName + "." + paReason + "-" + std::to_string(number);
        const int error = RenameNoReplace(paFolder, paName, paFolder, aside);
        if (error == 0) {
            return aside;
        }
        if (error != EEXIST) {
            errno = error;
            return {};
        }
    }
    errno = EEXIST;
    return {};
}

// Effects: removes the new files in paFolder that writers no longer running left, killed or
// crashed before their rename; those of running processes stay.
void RemoveAbandonedNewFiles(int paFolder) {
    const int listing = ::dup(paFolder);
    DIR *const entries = listing < 0 ? nullptr : ::fdopendir(listing);
    if (entries == nullptr) {
        if (listing >= 0) {
            ::close(listing);
        }
        return;
    }
    const std::string marker = std::string(reviewSuffix) + std::string(newFileInfix);
    while (const dirent *entry = ::readdir(entries)) {
        const std::string_view name(entry->d_name);
        const std::size_t at = name.find(marker);
        if (at == std::string_view::npos) {
            continue;
        }
        const char *const digits = entry->d_name + at + marker.size();
        char *end = nullptr;
        const long process = std::strtol(digits, &end, 10);
        if (end != digits && *end == '-' && process > 0 &&
            ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH) {
            ::unlinkat(paFolder, entry->d_name, 0);
        }
    }
    ::closedir(entries);
}

} // namespace

std::string NewReviewFileName(const std::string &paName, long paProcess, long paThread) {
    return paName + std::string(newFileInfix) + std::to_string(paProcess) + "-" +
           std::to_string(paThread);
}

std::string StateFolderFor(const char *paStateHome, const char *paHome) {
    if (IsAbsolute(paStateHome)) {
        return std::string(paStateHome) + std::string(programFolder);
    }
    if (IsAbsolute(paHome)) {
        return std::string(paHome) + "/.local/state" + std::string(programFolder);
    }
    return {};
}

std::string StateFolder() {
    return StateFolderFor(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

std::string ReviewFileName(const std::string &paFolder) {
    // FNV-1a, 64 bits: stable across builds and machines, unlike std::hash.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char character : FolderKey(paFolder)) {
        hash ^= static_cast<unsigned char>(character);
        hash *= 0x100000001b3ULL;
    }
    char name[32];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    return name + std::string(reviewSuffix);
}

ReviewLoad LoadReview(const std::string &paStateFolder, const std::string &paFolder,
                      UnreadableReview paUnreadable) {
    ReviewLoad load;
    load.State = ReviewState(paFolder);
    if (paStateFolder.empty()) {
        return load;
    }
    const std::string name = ReviewFileName(paFolder);
    const std::string path = paStateFolder + "/" + name;
    const Descriptor folder(::open(paStateFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0) {
        if (errno != ENOENT) {
            load.Note = paStateFolder + ": " + std::strerror(errno);
        }
        return load;
    }
    if (paUnreadable == UnreadableReview::SetAside) {
        RemoveAbandonedNewFiles(folder.Get());
    }

    // What the file holds, or why it is set aside (a reason and the word of its new name).
    const char *reason = nullptr;
    const char *word = "damaged";
    std::string text;
    {
        // Never waiting on a pipe put in its place, never following a link.
        const Descriptor file(
            ::openat(folder.Get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat status {};
        if (file.Get() < 0 && errno == ENOENT) {
            return load;
        }
        if (file.Get() < 0 && errno == ELOOP) {
            reason = "a symbolic link, not a file";
        } else if (file.Get() < 0) {
            load.Note = path + ": " + std::strerror(errno) + "; left as it is";
            return load;
        } else if (::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
            reason = "not a regular file";
        } else if (static_cast<std::uint64_t>(status.st_size) > MaxReviewStateBytes) {
            reason = "larger than a review file can be";
        } else if (!ReadAll(file.Get(), MaxReviewStateBytes, text)) {
            load.Note = path + ": " + std::strerror(errno) + "; left as it is";
            return load;
        }
    }
    if (reason == nullptr) {
        ReviewStateReading reading = ReadReviewStateText(text);
        switch (reading.What) {
        case ReviewStateReading::Outcome::Read:
            // Another folder of the same hash: this folder has no review yet.
            if (reading.State.Folder() == load.State.Folder()) {
                load.State = std::move(reading.State);
                load.Read = true;
            }
            return load;
        case ReviewStateReading::Outcome::OtherVersion:
            word = "old-version";
            [[fallthrough]];
        case ReviewStateReading::Outcome::Damaged:
            load.Note = path + ": " + reading.Reason;
            break;
        }
    } else {
        load.Note = path + ": " + reason;
    }
    if (paUnreadable == UnreadableReview::Leave) {
        load.Note += "; ignored";
        return load;
    }
    const std::string aside = SetAside(folder.Get(), name, word);
    const int error = errno;
    load.Note += aside.empty() ? "; cannot be set aside: " + std::string(std::strerror(error))
                               : "; set aside as " + aside;
    return load;
}

int SaveReview(const std::string &paStateFolder, const ReviewState &paState) {
    if (paStateFolder.empty()) {
        return ENOENT;
    }
    const std::string text = ReviewStateText(paState);
    if (text.size() > MaxReviewStateBytes) {
        return EFBIG;
    }
    if (!MakeFolders(paStateFolder)) {
        return errno;
    }
    const Descriptor folder(::open(paStateFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0) {
        return errno;
    }
    const std::string name = ReviewFileName(paState.Folder());
    const std::string fresh = NewReviewFileName(name, ::getpid(), ::gettid());
    Descriptor file(::openat(folder.Get(), fresh.c_str(),
                             O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, fileMode));
    if (file.Get() < 0) {
        return errno;
    }
    if (!WriteAll(file.Get(), text) || ::fsync(file.Get()) != 0 || !file.Close() ||
        ::renameat(folder.Get(), fresh.c_str(), folder.Get(), name.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(folder.Get(), fresh.c_str(), 0);
        return error;
    }
    // The rename itself reaches the disk with the folder.
    return ::fsync(folder.Get()) == 0 ? 0 : errno;
}
