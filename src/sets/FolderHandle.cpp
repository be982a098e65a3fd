#include "FolderHandle.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileIdentity IdentityOf(const struct stat &paStatus) {
    return {static_cast<std::uint64_t>(paStatus.st_dev),
            static_cast<std::uint64_t>(paStatus.st_ino)};
}

std::shared_ptr<const FolderHandle> FolderHandle::Open(const std::string &paPath, int &paError) {
    paError = 0;
    // A NUL would cut the path short and open another folder.
    if (paPath.find('\0') != std::string::npos) {
        paError = ENOENT;
        return nullptr;
    }
    // O_PATH needs no right to read the folder, only to reach it, and serves every *at call.
    const int descriptor =
        ::open(paPath.empty() ? "/" : paPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        paError = errno;
        return nullptr;
    }
    std::string path = paPath;
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return std::shared_ptr<const FolderHandle>(new FolderHandle(descriptor, std::move(path)));
}

FolderHandle::FolderHandle(int paDescriptor, std::string paPath)
    : fDescriptor(paDescriptor), fPath(std::move(paPath)) {}

FolderHandle::~FolderHandle() {
    ::close(fDescriptor);
}

FileIdentity FolderHandle::IdentityOf(const std::string &paName) const {
    struct stat status {};
    if (paName.empty() || paName.find('/') != std::string::npos ||
        ::fstatat(fDescriptor, paName.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        return {};
    }
    return ::IdentityOf(status);
}
