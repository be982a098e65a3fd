// Serves one flat backing folder to the kernel as a FUSE low-level file system. The kernel names
// entries by inode number, so two maps under one mutex turn names into numbers and back, and the
// handlers then work through calls relative to the backing folder's descriptor. A name gets its
// number when a lookup, listing or create first meets it, and keeps it across a rename. Opens,
// reads and deletions go to ShareHolds as closures that may run later and on another thread, so
// they carry copies of what they need from the request; the other handlers answer before they
// return.
#define FUSE_USE_VERSION 314
#include "ShareMirror.h"

#include <fuse_lowlevel.h>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Numbering starts just past FUSE_ROOT_ID, so an entry's number is never mistaken for the root's.
ShareMirror::ShareMirror(int paBacking, ShareHolds &paHolds)
    : fBacking(paBacking), fHolds(paHolds), fNextInode(FUSE_ROOT_ID + 1) {}

std::uint64_t ShareMirror::InodeOf(const std::string &paName) {
    std::lock_guard lock(fMutex);
    // The counter moves on only when a new name was inserted, so numbers are not reused: a name
    // that had 2, was forgotten and is met again gets a fresh number.
    const auto [entry, made] = fInodes.try_emplace(paName, fNextInode);
    if (made)
        fNames.emplace(fNextInode++, paName);
    return entry->second;
}

std::optional<std::string> ShareMirror::NameOf(std::uint64_t paInode) const {
    std::lock_guard lock(fMutex);
    const auto name = fNames.find(paInode);
    if (name == fNames.end())
        return std::nullopt;
    // Returns a copy, which stays valid after the lock is gone and the entry is renamed or
    // forgotten.
    return name->second;
}

void ShareMirror::Forget(const std::string &paName) {
    std::lock_guard lock(fMutex);
    // Both maps lose the entry together, so that each remains the inverse of the other. A name
    // without a number is left alone.
    if (const auto entry = fInodes.find(paName); entry != fInodes.end()) {
        fNames.erase(entry->second);
        fInodes.erase(entry);
    }
}

void ShareMirror::Renamed(const std::string &paName, const std::string &paNewName) {
    std::lock_guard lock(fMutex);
    // The replaced name's number goes first, because emplace below would not overwrite it. With a
    // as 2 and b as 3, renaming a to b drops 3 and leaves b as 2.
    if (const auto replaced = fInodes.find(paNewName); replaced != fInodes.end()) {
        fNames.erase(replaced->second);
        fInodes.erase(replaced);
    }
    if (const auto entry = fInodes.find(paName); entry != fInodes.end()) {
        // Copied out before the erase, which invalidates the iterator.
        const std::uint64_t inode = entry->second;
        fInodes.erase(entry);
        fInodes.emplace(paNewName, inode);
        fNames[inode] = paNewName;
    }
}

namespace {

// Entries and attributes time out at once: the test changes the backing folder behind the
// kernel's back.
constexpr double NoCaching = 0.0;

// The user data is the mirror pointer given to fuse_session_new, so a session using these
// operations must pass exactly that.
ShareMirror &MirrorOf(fuse_req_t paRequest) {
    return *static_cast<ShareMirror *>(fuse_req_userdata(paRequest));
}

// Effects: fills paStatus for the entry paName of the backing folder; returns 0 or an errno.
int StatusOf(const ShareMirror &paMirror, const std::string &paName, struct stat &paStatus) {
    // A symbolic link is described itself, not its target.
    return ::fstatat(paMirror.Backing(), paName.c_str(), &paStatus, AT_SYMLINK_NOFOLLOW) == 0
               ? 0
               : errno;
}

// Effects: paEntry names paName's inode, to be looked up afresh every time.
void NameEntry(ShareMirror &paMirror, const std::string &paName, fuse_entry_param &paEntry) {
    // The caller has already filled the attributes from the backing file. Their inode number is
    // replaced here, so that the kernel sees the same number in the entry and in its attributes.
    paEntry.ino = paMirror.InodeOf(paName);
    paEntry.attr.st_ino = paEntry.ino;
    paEntry.attr_timeout = NoCaching;
    paEntry.entry_timeout = NoCaching;
}

void ReplyEntry(fuse_req_t paRequest, const std::string &paName) {
    ShareMirror &mirror = MirrorOf(paRequest);
    fuse_entry_param entry{};
    // The status comes first, so a name that does not exist in the backing folder never gets a
    // number.
    if (const int error = StatusOf(mirror, paName, entry.attr); error != 0) {
        fuse_reply_err(paRequest, error);
        return;
    }
    NameEntry(mirror, paName, entry);
    fuse_reply_entry(paRequest, &entry);
}

void Lookup(fuse_req_t paRequest, fuse_ino_t paParent, const char *paName) {
    // Only the root has entries; any other parent would be a folder inside the share, which is not
    // entered.
    if (paParent != FUSE_ROOT_ID) {
        fuse_reply_err(paRequest, ENOENT);
        return;
    }
    ReplyEntry(paRequest, paName);
}

void GetAttributes(fuse_req_t paRequest, fuse_ino_t paInode, fuse_file_info *paFile) {
    ShareMirror &mirror = MirrorOf(paRequest);
    struct stat status {};
    int error = 0;
    // An open handle is preferred over the name, so a file that was deleted while open can still
    // be described.
    if (paFile != nullptr) {
        error = ::fstat(static_cast<int>(paFile->fh), &status) == 0 ? 0 : errno;
    } else if (paInode == FUSE_ROOT_ID) {
        error = ::fstat(mirror.Backing(), &status) == 0 ? 0 : errno;
    } else if (const auto name = mirror.NameOf(paInode)) {
        error = StatusOf(mirror, *name, status);
    } else {
        error = ENOENT;
    }
    if (error != 0) {
        fuse_reply_err(paRequest, error);
        return;
    }
    // Overwrites the backing file's own inode number with the one the kernel asked about.
    status.st_ino = paInode;
    fuse_reply_attr(paRequest, &status, NoCaching);
}

// Effects: changes what paChanges names on the open file or the entry; returns 0 or an errno.
int ChangeAttributes(const ShareMirror &paMirror, fuse_ino_t paInode, const struct stat &paWanted,
                     int paChanges, const fuse_file_info *paFile) {
    // The name may be missing while the file is open, after a deletion. The check below ensures
    // one whenever there is no handle, so the branches for a null paFile may dereference it.
    const auto name = paMirror.NameOf(paInode);
    if (paFile == nullptr && !name)
        return paInode == FUSE_ROOT_ID ? EPERM : ENOENT;
    // Mode, size and times are applied in that order, and the first failure ends the call; changes
    // already made stay.
    if (paChanges & FUSE_SET_ATTR_MODE) {
        const int done = paFile != nullptr
                             ? ::fchmod(static_cast<int>(paFile->fh), paWanted.st_mode)
                             : ::fchmodat(paMirror.Backing(), name->c_str(), paWanted.st_mode, 0);
        if (done != 0)
            return errno;
    }
    if (paChanges & FUSE_SET_ATTR_SIZE) {
        int descriptor = paFile != nullptr ? static_cast<int>(paFile->fh) : -1;
        if (paFile == nullptr &&
            (descriptor = ::openat(paMirror.Backing(), name->c_str(), O_WRONLY | O_CLOEXEC)) < 0)
            return errno;
        // The error is kept before the close below, which could overwrite errno. Only a descriptor
        // opened here is closed; one from the handle belongs to the open file.
        const int error = ::ftruncate(descriptor, paWanted.st_size) == 0 ? 0 : errno;
        if (paFile == nullptr)
            ::close(descriptor);
        if (error != 0)
            return error;
    }
    if (paChanges & (FUSE_SET_ATTR_ATIME | FUSE_SET_ATTR_MTIME)) {
        // UTIME_OMIT leaves a time as it is, so a request for the modification time alone does not
        // touch the access time.
        timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
        if (paChanges & FUSE_SET_ATTR_ATIME)
            times[0] =
                paChanges & FUSE_SET_ATTR_ATIME_NOW ? timespec{0, UTIME_NOW} : paWanted.st_atim;
        if (paChanges & FUSE_SET_ATTR_MTIME)
            times[1] =
                paChanges & FUSE_SET_ATTR_MTIME_NOW ? timespec{0, UTIME_NOW} : paWanted.st_mtim;
        const int done = paFile != nullptr ? ::futimens(static_cast<int>(paFile->fh), times)
                                           : ::utimensat(paMirror.Backing(), name->c_str(), times,
                                                         AT_SYMLINK_NOFOLLOW);
        if (done != 0)
            return errno;
    }
    return 0;
}

void SetAttributes(fuse_req_t paRequest, fuse_ino_t paInode, struct stat *paWanted, int paChanges,
                   fuse_file_info *paFile) {
    if (const int error =
            ChangeAttributes(MirrorOf(paRequest), paInode, *paWanted, paChanges, paFile);
        error != 0) {
        fuse_reply_err(paRequest, error);
        return;
    }
    // The kernel expects the resulting attributes as the answer, so they are read back from the
    // file.
    GetAttributes(paRequest, paInode, paFile);
}

// A listing of the backing folder taken when the kernel opens it, served in parts from there;
// owned by the kernel's handle of the open folder, deleted when that is released.
struct Listing {
    std::vector<std::pair<std::string, mode_t>> Entries;
};

void OpenFolder(fuse_req_t paRequest, fuse_ino_t paInode, fuse_file_info *paFile) {
    if (paInode != FUSE_ROOT_ID) {
        fuse_reply_err(paRequest, EACCES);
        return;
    }
    // Opens the folder anew because closedir closes the descriptor it was given, and the backing
    // descriptor must outlast this call. A duplicate would also share its read position between
    // listings.
    const int descriptor =
        ::openat(MirrorOf(paRequest).Backing(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *folder = descriptor < 0 ? nullptr : ::fdopendir(descriptor);
    if (folder == nullptr) {
        // Saved before the close. When fdopendir fails, the descriptor is still ours to close.
        const int error = errno;
        if (descriptor >= 0)
            ::close(descriptor);
        fuse_reply_err(paRequest, error);
        return;
    }
    auto listing = std::make_unique<Listing>();
    // DTTOIF moves the directory entry's type to where a mode holds it: DT_REG, 8, becomes octal
    // 0100000.
    while (const dirent *entry = ::readdir(folder))
        listing->Entries.emplace_back(entry->d_name, static_cast<mode_t>(DTTOIF(entry->d_type)));
    ::closedir(folder);
    paFile->fh = reinterpret_cast<std::uint64_t>(listing.get());
    // The kernel's handle owns the listing only once the reply got through. Otherwise no release
    // follows, and the unique_ptr deletes it.
    if (fuse_reply_open(paRequest, paFile) == 0)
        listing.release();
}

void ReadFolder(fuse_req_t paRequest, fuse_ino_t, size_t paSize, off_t paOffset,
                fuse_file_info *paFile) {
    ShareMirror &mirror = MirrorOf(paRequest);
    const auto &entries = reinterpret_cast<const Listing *>(paFile->fh)->Entries;
    std::vector<char> buffer(paSize);
    size_t used = 0;
    // An offset is the index of the next entry to send. Entry 0 is sent with offset 1, so a kernel
    // that resumes at 1 begins with the second entry. An offset past the last entry gives an empty
    // reply, which ends the listing.
    for (size_t index = static_cast<size_t>(paOffset); index < entries.size(); ++index) {
        const auto &[name, type] = entries[index];
        struct stat status {};
        status.st_mode = type;
        // The two dot entries stand for the root and must not take numbers of their own.
        status.st_ino = name == "." || name == ".." ? FUSE_ROOT_ID : mirror.InodeOf(name);
        const size_t size = fuse_add_direntry(paRequest, buffer.data() + used, paSize - used,
                                              name.c_str(), &status, static_cast<off_t>(index + 1));
        // fuse_add_direntry returns the size it needs even when the entry does not fit, and then
        // writes nothing. That entry is left for the next call.
        if (size > paSize - used)
            break;
        used += size;
    }
    fuse_reply_buf(paRequest, buffer.data(), used);
}

void ReleaseFolder(fuse_req_t paRequest, fuse_ino_t, fuse_file_info *paFile) {
    delete reinterpret_cast<Listing *>(paFile->fh);
    fuse_reply_err(paRequest, 0);
}

// Effects: answers an open or create with the backing file's descriptor, read and written
// directly so that every read reaches the share.
void ReplyOpened(fuse_req_t paRequest, fuse_file_info paFile, int paDescriptor,
                 const fuse_entry_param *paEntry) {
    // Read, Write, Release and the attribute calls get the descriptor back from this handle.
    paFile.fh = static_cast<std::uint64_t>(paDescriptor);
    paFile.direct_io = 1;
    paFile.keep_cache = 0;
    const int sent = paEntry != nullptr ? fuse_reply_create(paRequest, paEntry, &paFile)
                                        : fuse_reply_open(paRequest, &paFile);
    // An open the kernel no longer waits for is never released.
    if (sent != 0)
        ::close(paDescriptor);
}

void Open(fuse_req_t paRequest, fuse_ino_t paInode, fuse_file_info *paFile) {
    ShareMirror &mirror = MirrorOf(paRequest);
    const auto name = mirror.NameOf(paInode);
    if (!name) {
        fuse_reply_err(paRequest, paInode == FUSE_ROOT_ID ? EISDIR : ENOENT);
        return;
    }
    const int backing = mirror.Backing();
    // The file is already there when an open arrives, so the flags that concern making it are
    // dropped; openat is also given no mode for a new file.
    const int flags = paFile->flags & ~(O_CREAT | O_EXCL | O_NOCTTY);
    // The file information is copied because the pointer is good only during this handler, while
    // the closure may run much later. The name is the one the inode had when the open arrived.
    mirror.Holds().Pass(*name, ShareOperation::Read, [=, file = *paFile] {
        const int descriptor = ::openat(backing, name->c_str(), flags | O_CLOEXEC | O_NOFOLLOW);
        if (descriptor < 0)
            fuse_reply_err(paRequest, errno);
        else
            ReplyOpened(paRequest, file, descriptor, nullptr);
    });
}

void Read(fuse_req_t paRequest, fuse_ino_t paInode, size_t paSize, off_t paOffset,
          fuse_file_info *paFile) {
    const auto name = MirrorOf(paRequest).NameOf(paInode);
    const int descriptor = static_cast<int>(paFile->fh);
    // The name only selects the hold. The bytes come from the open descriptor, so a file renamed
    // or deleted since its opening can still be read.
    MirrorOf(paRequest).Holds().Pass(name.value_or(""), ShareOperation::Read, [=] {
        std::vector<char> buffer(paSize);
        ssize_t count;
        do {
            count = ::pread(descriptor, buffer.data(), paSize, paOffset);
        } while (count < 0 && errno == EINTR);
        // A count of 0 is sent as an empty buffer, which tells the reader that the file has ended.
        if (count < 0)
            fuse_reply_err(paRequest, errno);
        else
            fuse_reply_buf(paRequest, buffer.data(), static_cast<size_t>(count));
    });
}

void Write(fuse_req_t paRequest, fuse_ino_t, const char *paData, size_t paSize, off_t paOffset,
           fuse_file_info *paFile) {
    // Writes do not pass ShareHolds, so a hold on reads of the same file does not delay them. A
    // short write is reported with the count that was really written.
    ssize_t count;
    do {
        count = ::pwrite(static_cast<int>(paFile->fh), paData, paSize, paOffset);
    } while (count < 0 && errno == EINTR);
    if (count < 0)
        fuse_reply_err(paRequest, errno);
    else
        fuse_reply_write(paRequest, static_cast<size_t>(count));
}

void Release(fuse_req_t paRequest, fuse_ino_t, fuse_file_info *paFile) {
    ::close(static_cast<int>(paFile->fh));
    // An error reply of 0 is how FUSE reports success when there is nothing else to return.
    fuse_reply_err(paRequest, 0);
}

void Create(fuse_req_t paRequest, fuse_ino_t paParent, const char *paName, mode_t paMode,
            fuse_file_info *paFile) {
    ShareMirror &mirror = MirrorOf(paRequest);
    if (paParent != FUSE_ROOT_ID) {
        fuse_reply_err(paRequest, ENOENT);
        return;
    }
    const int descriptor = ::openat(mirror.Backing(), paName,
                                    paFile->flags | O_CREAT | O_CLOEXEC | O_NOFOLLOW, paMode);
    if (descriptor < 0) {
        fuse_reply_err(paRequest, errno);
        return;
    }
    fuse_entry_param entry{};
    // Asks the descriptor rather than the name, so the attributes are those of the file just
    // opened.
    if (::fstat(descriptor, &entry.attr) != 0) {
        const int error = errno;
        ::close(descriptor);
        fuse_reply_err(paRequest, error);
        return;
    }
    // Reached only after the file was opened and described, so a failed create leaves no number
    // behind.
    NameEntry(mirror, paName, entry);
    ReplyOpened(paRequest, *paFile, descriptor, &entry);
}

void Unlink(fuse_req_t paRequest, fuse_ino_t paParent, const char *paName) {
    ShareMirror &mirror = MirrorOf(paRequest);
    if (paParent != FUSE_ROOT_ID) {
        fuse_reply_err(paRequest, ENOENT);
        return;
    }
    // The name is copied because paName belongs to the request being handled. The mirror is
    // captured by reference, so held deletions must be run before it is destroyed; StallingShare
    // releases all holds before it resets the mirror.
    mirror.Holds().Pass(paName, ShareOperation::Deletion,
                        [paRequest, &mirror, name = std::string(paName)] {
                            if (::unlinkat(mirror.Backing(), name.c_str(), 0) != 0) {
                                fuse_reply_err(paRequest, errno);
                                return;
                            }
                            // Forgotten only after the deletion succeeded, and before the reply,
                            // so the number is already void when the deleting program goes on.
                            mirror.Forget(name);
                            fuse_reply_err(paRequest, 0);
                        });
}

void Rename(fuse_req_t paRequest, fuse_ino_t paParent, const char *paName, fuse_ino_t paNewParent,
            const char *paNewName, unsigned int paFlags) {
    ShareMirror &mirror = MirrorOf(paRequest);
    if (paParent != FUSE_ROOT_ID || paNewParent != FUSE_ROOT_ID) {
        fuse_reply_err(paRequest, ENOENT);
        return;
    }
    // An exchange would need two names to swap inode numbers; nothing asks for it.
    if (paFlags & RENAME_EXCHANGE) {
        fuse_reply_err(paRequest, EINVAL);
        return;
    }
    // Other flags, such as RENAME_NOREPLACE, are left to the system call, which checks and renames
    // in one step.
    if (::renameat2(mirror.Backing(), paName, mirror.Backing(), paNewName, paFlags) != 0) {
        fuse_reply_err(paRequest, errno);
        return;
    }
    // The maps follow only a rename that succeeded; the moved file keeps its number, so open files
    // and lookups still agree on it.
    mirror.Renamed(paName, paNewName);
    fuse_reply_err(paRequest, 0);
}

// Operations not set here stay null, and libfuse answers those itself.
fuse_lowlevel_ops MakeOperations() {
    fuse_lowlevel_ops operations{};
    operations.lookup = Lookup;
    operations.getattr = GetAttributes;
    operations.setattr = SetAttributes;
    operations.opendir = OpenFolder;
    operations.readdir = ReadFolder;
    operations.releasedir = ReleaseFolder;
    operations.open = Open;
    operations.read = Read;
    operations.write = Write;
    operations.release = Release;
    operations.create = Create;
    operations.unlink = Unlink;
    operations.rename = Rename;
    return operations;
}

} // namespace

const fuse_lowlevel_ops &ShareMirror::Operations() {
    // Built once, on first use, and kept until the process ends, so the reference stays valid for
    // sessions.
    static const fuse_lowlevel_ops operations = MakeOperations();
    return operations;
}
