/*
 * Gives tests a scratch directory on the real disk and a way to make removals inside a directory
 * fail. The constructor stores the path mkdtemp made, and making files, listing and the final
 * removal all work from it. A FolderLock on that directory or one beneath it has to end first, or
 * the removal cannot empty the locked directory.
 */
#include "TemporaryFolder.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/fs.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

std::string TemporaryBase() {
    std::error_code error;
    std::string base = fs::temp_directory_path(error).string();
    // A base of /var/my_tmp, or a failed lookup, gives /tmp.
    return error || base.find('_') != std::string::npos ? "/tmp" : base;
}

} // namespace

TemporaryFolder::TemporaryFolder() : TemporaryFolder(TemporaryBase()) {}

TemporaryFolder::TemporaryFolder(const std::string &paBase) {
    // mkdtemp fills the X's with letters and digits only.
    std::string pattern = paBase + "/orvanta-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder under " + paBase);
    fPath = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(fPath, ignored);
}

std::string TemporaryFolder::MakeFile(const std::string &paRelative) const {
    const fs::path full = fPath + "/" + paRelative;
    fs::create_directories(full.parent_path());
    // The temporary stream closes at the end of this statement, so the content is written out
    // before the path is returned.
    std::ofstream(full) << paRelative;
    return full.string();
}

std::set<std::string> TemporaryFolder::Listing() const {
    std::set<std::string> entries;
    for (const auto &entry : fs::recursive_directory_iterator(fPath)) {
        const auto status = entry.symlink_status();
        // Looks at the link itself, so a link to a directory is marked "link ", not "dir  ".
        const char *type = fs::is_symlink(status)     ? "link "
                           : fs::is_directory(status) ? "dir  "
                                                      : "file ";
        entries.insert(type + entry.path().lexically_relative(fPath).string());
    }
    return entries;
}

namespace {

bool SetImmutable(const std::string &paPath, bool paImmutable) {
    const int descriptor = ::open(paPath.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0)
        return false;
    int flags = 0;
    // The flags are read first so that setting or clearing one bit keeps the others.
    bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = paImmutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(descriptor);
    return done;
}

} // namespace

FolderLock::FolderLock(std::string paPath) : fPath(std::move(paPath)) {
    if (::geteuid() != 0) {
        fLocked = ::chmod(fPath.c_str(), 0555) == 0;
    } else {
        fImmutable = SetImmutable(fPath, true);
        fLocked = fImmutable;
    }
}

FolderLock::~FolderLock() {
    // The attribute goes first: chmod is refused on an immutable folder.
    if (fImmutable)
        SetImmutable(fPath, false);
    ::chmod(fPath.c_str(), 0755);
}
