#include "OtherFileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

std::string OtherFileSystemBase(const std::string &paPath) {
    struct stat here {};
    if (::stat(paPath.c_str(), &here) != 0)
        return {};
    // A memory file system is where most machines keep a second one within reach of a user.
    for (const char *candidate : {"/dev/shm", "/run/shm", "/tmp", "/var/tmp"}) {
        struct stat there {};
        if (::stat(candidate, &there) == 0 && S_ISDIR(there.st_mode) &&
            there.st_dev != here.st_dev && ::access(candidate, W_OK | X_OK) == 0)
            return candidate;
    }
    return {};
}
