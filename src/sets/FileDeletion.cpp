#include "FileDeletion.h"

#include "Utf16ToUtf8.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

int DeleteFile(const std::u16string &paPath) {
    // No entry can have a NUL in its path; passing one on would cut the path short and remove
    // whatever stands at the shorter path instead.
    if (paPath.find(u'\0') != std::u16string::npos) {
        return 0;
    }
    const std::string path = Utf16ToUtf8(paPath);
    // unlink never follows a final symbolic link and refuses directories, so it removes exactly
    // one entry. Its own outcome matters less than what is left, which lstat tells.
    const int unlinkError = ::unlink(path.c_str()) == 0 ? 0 : errno;
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0) {
        // Something stands there: unlink's reason, or another entry made there meanwhile.
        return unlinkError != 0 ? unlinkError : EEXIST;
    }
    // ENOTDIR: a folder on the way is a file, so nothing can stand at the path either.
    if (errno == ENOENT || errno == ENOTDIR) {
        return 0;
    }
    return errno;
}
