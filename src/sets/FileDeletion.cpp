#include "FileDeletion.h"

#include "FolderHandle.h"
#include "Utf16ToUtf8.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int DeleteFileIn(int paFolder, const std::string &paName, FileIdentity paFiled) {
    // A name with a '/' would reach into another folder, one with a NUL would be cut short.
    if (paName.empty() || paName.find_first_of(std::string("/\0", 2)) != std::string::npos) {
        return 0;
    }
    struct stat status {};
    if (::fstatat(paFolder, paName.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? 0 : errno;
    }
    if (!paFiled.IsKnown() || IdentityOf(status) != paFiled) {
        return FileChanged;
    }
    // The entry may be replaced between the look and the unlink; the window is one system call
    // wide, and unlinkat never follows a link nor removes a folder.
    if (::unlinkat(paFolder, paName.c_str(), 0) != 0 && errno != ENOENT) {
        return errno;
    }
    return 0;
}

int DeleteFile(const std::u16string &paPath, FileIdentity paFiled) {
    if (paPath.find(u'\0') != std::u16string::npos) {
        return 0;
    }
    const std::string path = Utf16ToUtf8(paPath);
    const std::size_t slash = path.rfind('/');
    int error = 0;
    const std::shared_ptr<const FolderHandle> folder =
        FolderHandle::Open(slash == std::string::npos ? "." : path.substr(0, slash + 1), error);
    if (folder == nullptr) {
        // ENOTDIR: a folder on the way is a file, so nothing can stand at the path either.
        return error == ENOENT || error == ENOTDIR ? 0 : error;
    }
    return DeleteFileIn(folder->Descriptor(), path.substr(slash + 1), paFiled);
}
