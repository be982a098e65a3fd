/*
 * Turns a folder into the full UTF-16 paths of its files, either all of them or just those whose
 * name has a recording kind. Both public listings go through ListedPaths, which hands the name
 * filter to FolderNames::Read and then joins each name it gets back to the folder's path. A
 * failure travels out through paError with an empty result. IsRegularFileEntry is a separate test
 * for a single directory entry.
 */
#include "FolderListing.h"

#include "FolderNames.h"
#include "Kind.h"

#include "Utf16ToUtf8.h"
#include "Utf8ToUtf16.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>

bool IsRegularFileEntry(int paFolderDescriptor, const char *paName, unsigned char paType,
                        int &paError) {
    paError = 0;
    // A symbolic link has the type DT_LNK and so fails here, just as the lookup below, which does
    // not follow links, rejects it.
    if (paType != DT_UNKNOWN) {
        return paType == DT_REG;
    }
    struct stat status {};
    if (::fstatat(paFolderDescriptor, paName, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) {
            // The result is false here too, so only paError tells a failed lookup from an entry of
            // another type.
            paError = errno;
        }
        return false;
    }
    return S_ISREG(status.st_mode);
}

namespace {

// Effects: FilesInFolder's paths that paKeep takes (all, with none), with their identities as
// listed when paIdentities is given.
std::vector<std::u16string> ListedPaths(const std::u16string &paFolder, int &paError,
                                        bool (*paKeep)(std::string_view),
                                        std::vector<FileIdentity> *paIdentities) {
    paError = 0;
    // A NUL would cut the path short and list another folder.
    if (paFolder.find(u'\0') != std::u16string::npos) {
        paError = ENOENT;
        return {};
    }
    const FolderNames names = FolderNames::Read(Utf16ToUtf8(paFolder), paError, paKeep);
    if (paError != 0) {
        return {};
    }

    std::u16string base = paFolder;
    // Both "/a" and "/a/" give "/a/b" for the name "b"; an empty folder gives "/b".
    if (base.empty() || base.back() != u'/') {
        base += u'/';
    }
    std::vector<std::u16string> paths;
    paths.reserve(names.Sorted().size());
    if (paIdentities != nullptr) {
        paIdentities->reserve(paIdentities->size() + names.Sorted().size());
    }
    for (const std::string_view name : names.Sorted()) {
        // A name never decodes to more units than it has bytes.
        std::u16string path;
        path.reserve(base.size() + name.size());
        path = base;
        AppendUtf8AsUtf16(path, name);
        paths.push_back(std::move(path));
        if (paIdentities != nullptr) {
            // Appended in step with paths, so indexes match only if the caller's vector came in
            // empty.
            paIdentities->push_back(names.IdentityOf(name));
        }
    }
    return paths;
}

bool IsRecordingName(std::string_view paName) {
    return KindOfName(paName) != nullptr;
}

} // namespace

std::vector<std::u16string> FilesInFolder(const std::u16string &paFolder, int &paError) {
    return ListedPaths(paFolder, paError, nullptr, nullptr);
}

std::vector<std::u16string> RecordingFilesInFolder(const std::u16string &paFolder, int &paError,
                                                   std::vector<FileIdentity> *paIdentities) {
    return ListedPaths(paFolder, paError, IsRecordingName, paIdentities);
}
