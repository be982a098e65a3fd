#include "FolderListing.h"

#include "Utf16ToUtf8.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Names on disk are bytes; they are read as UTF-8, and a byte that does not fit becomes U+FFFD.
std::u16string Utf8ToUtf16(const std::string &paBytes) {
    std::u16string text;
    text.reserve(paBytes.size());
    std::size_t index = 0;
    while (index < paBytes.size()) {
        const unsigned char lead = static_cast<unsigned char>(paBytes[index]);
        const int length = lead < 0x80                   ? 1
                           : lead >= 0xC2 && lead < 0xE0 ? 2
                           : lead >= 0xE0 && lead < 0xF0 ? 3
                           : lead >= 0xF0 && lead < 0xF5 ? 4
                                                         : 0;
        char32_t codePoint = length == 1 ? lead : lead & (0xFF >> (length + 1));
        bool valid = length > 0 && index + length <= paBytes.size();
        for (int next = 1; valid && next < length; ++next) {
            const unsigned char unit = static_cast<unsigned char>(paBytes[index + next]);
            valid = (unit & 0xC0) == 0x80;
            codePoint = (codePoint << 6) | (unit & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        valid = valid && !(length == 3 && codePoint < 0x800) &&
                !(length == 4 && (codePoint < 0x10000 || codePoint > 0x10FFFF)) &&
                !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
        if (!valid) {
            text += u'\uFFFD';
            ++index;
        } else if (codePoint >= 0x10000) {
            text += static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
            index += length;
        } else {
            text += static_cast<char16_t>(codePoint);
            index += length;
        }
    }
    return text;
}

} // namespace

std::vector<std::u16string> FilesInFolder(const std::u16string &paFolder, int &paError) {
    paError = 0;
    DIR *folder = ::opendir(Utf16ToUtf8(paFolder).c_str());
    if (folder == nullptr) {
        paError = errno;
        return {};
    }
    std::vector<std::string> names;
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(folder);
        if (entry == nullptr) {
            paError = errno;
            break;
        }
        // lstat rather than d_type, which some file systems leave unknown.
        struct stat status {};
        if (::fstatat(::dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode)) {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(folder);
    // std::string compares its characters as unsigned bytes.
    std::sort(names.begin(), names.end());

    std::u16string base = paFolder;
    if (base.empty() || base.back() != u'/') {
        base += u'/';
    }
    std::vector<std::u16string> paths;
    paths.reserve(names.size());
    for (const std::string &name : names) {
        paths.push_back(base + Utf8ToUtf16(name));
    }
    return paths;
}
