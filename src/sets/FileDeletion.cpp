#include "FileDeletion.h"

#include "Utf16ToUtf8.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

bool DeleteFile(const std::u16string &paPath) {
    // No entry can have a NUL in its path; passing one on would cut the path short and remove
    // whatever stands at the shorter path instead.
    if (paPath.find(u'\0') != std::u16string::npos) {
        return true;
    }
    const std::string path = Utf16ToUtf8(paPath);
    // unlink never follows a final symbolic link and refuses directories, so it removes exactly
    // one entry. Its own outcome matters less than what is left, which lstat tells.
    ::unlink(path.c_str());
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0) {
        return false;
    }
    // ENOTDIR: a folder on the way is a file, so nothing can stand at the path either.
    return errno == ENOENT || errno == ENOTDIR;
}
