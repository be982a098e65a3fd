/*
 * Moves an entry in one kernel step where that can refuse to replace, and otherwise links the new
 * name before unlinking the old.
 */
#include "RenameNoReplace.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

int RenameNoReplace(int paFromFolder, const std::string &paFrom, int paToFolder,
                    const std::string &paTo) {
    if (::renameat2(paFromFolder, paFrom.c_str(), paToFolder, paTo.c_str(), RENAME_NOREPLACE) ==
        0) {
        return 0;
    }
    // Other errors, EEXIST among them, are the answer itself and must not reach the fallback.
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // A second link never replaces either.
    if (::linkat(paFromFolder, paFrom.c_str(), paToFolder, paTo.c_str(), 0) != 0) {
        return errno;
    }
    if (::unlinkat(paFromFolder, paFrom.c_str(), 0) != 0) {
        // Saved first, because the unlinkat that takes the new link back may change errno.
        const int error = errno;
        ::unlinkat(paToFolder, paTo.c_str(), 0);
        return error;
    }
    return 0;
}
