#include "NamedPath.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <utility>

namespace {

NamedPath Refused(int paError) {
    return {NamedPath::Type::Refused, std::string(), paError};
}

// Requires: the system found paWhole, so every component before a ".." is a folder or a link to
// one. Effects: paWhole without ".", ".." or empty components, naming what paWhole names; paError
// becomes the errno value of a lookup that failed meanwhile (the folder moved), else 0.
// A component before ".." that is a folder is its parent's child, so both go; a symbolic link is
// replaced by where it leads first, as the system reads it. Only names with ".." cost lookups.
std::string Plain(std::string_view paWhole, int &paError) {
    paError = 0;
    std::string plain; // "" stands for the root; each component adds "/name"
    std::size_t start = 0;
    while (start <= paWhole.size()) {
        std::size_t end = paWhole.find('/', start);
        if (end == std::string_view::npos) {
            end = paWhole.size();
        }
        const std::string_view component = paWhole.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".") {
            continue;
        }
        if (component != "..") {
            plain += '/';
            plain += component;
            continue;
        }
        if (plain.empty()) {
            continue; // the root is its own parent
        }
        struct stat status {};
        if (::lstat(plain.c_str(), &status) != 0) {
            paError = errno;
            return {};
        }
        if (S_ISLNK(status.st_mode)) {
            const std::unique_ptr<char, decltype(&std::free)> real(
                ::realpath(plain.c_str(), nullptr), &std::free);
            if (real == nullptr) {
                paError = errno;
                return {};
            }
            plain = real.get();
        }
        plain.resize(plain.rfind('/'));
    }
    return plain.empty() ? std::string("/") : plain;
}

} // namespace

NamedPath LookUpNamedPath(const std::string &paName, const std::string &paWorkingFolder) {
    // The system reads the empty name as no file, and a NUL would cut the name short.
    if (paName.empty() || paName.find('\0') != std::string::npos) {
        return Refused(ENOENT);
    }
    const std::string whole = paName[0] == '/' ? paName : paWorkingFolder + '/' + paName;
    struct stat status {};
    if (::stat(whole.c_str(), &status) != 0) {
        return Refused(errno);
    }
    if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
        return Refused(0);
    }
    int error = 0;
    std::string plain = Plain(whole, error);
    if (error != 0) {
        return Refused(error);
    }
    return {S_ISREG(status.st_mode) ? NamedPath::Type::File : NamedPath::Type::Folder,
            std::move(plain), 0};
}
