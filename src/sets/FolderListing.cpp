#include "FolderListing.h"

#include "Kind.h"

#include "Utf16ToUtf8.h"
#include "Utf8ToUtf16.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <utility>

namespace {

// Where one name lies in the block of all names.
struct NameSpan {
    std::size_t Offset;
    std::size_t Length;
};

struct FolderCloser {
    void operator()(DIR *paFolder) const { ::closedir(paFolder); }
};

} // namespace

bool IsRegularFileEntry(int paFolderDescriptor, const char *paName, unsigned char paType,
                        int &paError) {
    paError = 0;
    if (paType != DT_UNKNOWN) {
        return paType == DT_REG;
    }
    struct stat status {};
    if (::fstatat(paFolderDescriptor, paName, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) {
            paError = errno;
        }
        return false;
    }
    return S_ISREG(status.st_mode);
}

std::vector<std::u16string> FilesInFolder(const std::u16string &paFolder, int &paError) {
    paError = 0;
    // A NUL would cut the path short and list another folder.
    if (paFolder.find(u'\0') != std::u16string::npos) {
        paError = ENOENT;
        return {};
    }
    const std::unique_ptr<DIR, FolderCloser> folder(::opendir(Utf16ToUtf8(paFolder).c_str()));
    if (folder == nullptr) {
        paError = errno;
        return {};
    }

    // The names go into one block rather than a string each: a folder may hold a million.
    std::string names;
    std::vector<NameSpan> spans;
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(folder.get());
        if (entry == nullptr) {
            if (errno != 0) {
                paError = errno;
                return {};
            }
            break;
        }
        if (!IsRegularFileEntry(::dirfd(folder.get()), entry->d_name, entry->d_type, paError)) {
            if (paError != 0) {
                return {};
            }
            continue;
        }
        const std::string_view name(entry->d_name);
        spans.push_back({names.size(), name.size()});
        names += name;
    }

    const auto nameOf = [&names](const NameSpan &paSpan) {
        return std::string_view(names).substr(paSpan.Offset, paSpan.Length);
    };
    // string_view compares as unsigned bytes.
    std::sort(spans.begin(), spans.end(),
              [&nameOf](const NameSpan &paLeft, const NameSpan &paRight) {
                  return nameOf(paLeft) < nameOf(paRight);
              });

    std::u16string base = paFolder;
    if (base.empty() || base.back() != u'/') {
        base += u'/';
    }
    std::vector<std::u16string> paths;
    paths.reserve(spans.size());
    for (const NameSpan &span : spans) {
        // A name never decodes to more units than it has bytes.
        std::u16string path;
        path.reserve(base.size() + span.Length);
        path = base;
        AppendUtf8AsUtf16(path, nameOf(span));
        paths.push_back(std::move(path));
    }
    return paths;
}

std::vector<std::u16string> RecordingFilesInFolder(const std::u16string &paFolder, int &paError) {
    std::vector<std::u16string> files = FilesInFolder(paFolder, paError);
    files.erase(
        std::remove_if(files.begin(), files.end(),
                       [](const std::u16string &paPath) { return KindOfPath(paPath) == nullptr; }),
        files.end());
    return files;
}
