#pragma once

#include "FileIdentity.h"
#include "Group.h"
#include "Utf16ToUtf8.h"

#include <string>
#include <sys/stat.h>

// Effects: the identity of the entry at paPath now, links not followed; unknown when none.
inline FileIdentity IdentityAt(const std::string &paPath) {
    struct stat status {};
    return ::lstat(paPath.c_str(), &status) == 0 ? IdentityOf(status) : FileIdentity{};
}
inline FileIdentity IdentityAt(const std::u16string &paPath) {
    return IdentityAt(Utf16ToUtf8(paPath));
}

// Effects: paSet's file of paKind is paPath, as filing finds the file on disk now.
inline void SetFileAsOnDisk(tGroup &paSet, Kind paKind, const std::u16string &paPath) {
    paSet.SetFile(paKind, paPath, IdentityAt(paPath));
}
