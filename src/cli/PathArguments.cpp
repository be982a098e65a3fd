/*
 * Turns the PATH arguments into one batch of files, keeping their order. Each path is checked with
 * stat, made absolute, then added either as a single file or as a folder with its listed names. A
 * path that fails adds an error line and the loop goes on, so one run reports every bad path; the
 * caller decides what to do with a partial batch.
 */
#include "PathArguments.h"

#include "Escaping.h"
#include "FolderNames.h"
#include "Kind.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::string ErrorLine(const std::string &paPath, const char *paReason) {
    std::string line;
    AppendEscapedText(line, paPath);
    return line + ": " + paReason;
}

// Effects: the working folder, or empty with errno set when it cannot be named.
std::string WorkingFolder() {
    // Given no buffer, getcwd allocates one of the needed size, which must be released with free.
    const std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    return folder == nullptr ? std::string() : std::string(folder.get());
}

} // namespace

std::string AbsolutePath(const std::string &paPath, const std::string &paWorkingFolder) {
    // With working folder /w, the path a//./b/ is first /w/a//./b/ and ends as /w/a/b.
    const std::string whole =
        !paPath.empty() && paPath[0] == '/' ? paPath : paWorkingFolder + "/" + paPath;
    std::string cleaned;
    std::size_t start = 0;
    // Since start becomes end + 1, it passes whole.size() only after the last component has been
    // handled.
    while (start <= whole.size()) {
        std::size_t end = whole.find('/', start);
        if (end == std::string::npos) {
            end = whole.size();
        }
        const std::string_view component = std::string_view(whole).substr(start, end - start);
        if (!component.empty() && component != ".") {
            cleaned += '/';
            cleaned += component;
        }
        start = end + 1;
    }
    // A path of slashes and dots alone leaves no component and means the root.
    return cleaned.empty() ? "/" : cleaned;
}

PathBatch FilesOfArguments(const std::vector<std::string> &paPaths,
                           std::vector<std::string> &paErrors) {
    PathBatch files;
    std::string workingFolder;
    int workingFolderError = 0;
    for (const std::string &path : paPaths) {
        if (path.empty() || path[0] != '/') {
            // Asked for at most once, and only if a relative path turns up; a failure is kept too,
            // and reported for each such path.
            if (workingFolder.empty() && workingFolderError == 0) {
                workingFolder = WorkingFolder();
                workingFolderError = workingFolder.empty() ? errno : 0;
            }
            if (workingFolderError != 0) {
                paErrors.push_back(ErrorLine(path, "cannot name the working folder: ") +
                                   std::strerror(workingFolderError));
                continue;
            }
        }
        // The system judges the path as given; the sets get it absolute.
        struct stat status {};
        // An empty argument gets this far and fails here, before its absolute form could stand for
        // the working folder.
        if (::stat(path.c_str(), &status) != 0) {
            paErrors.push_back(ErrorLine(path, std::strerror(errno)));
            continue;
        }
        const std::string absolute = AbsolutePath(path, workingFolder);
        if (S_ISREG(status.st_mode)) {
            // A file named outright is added whatever its kind; only folder listings are filtered
            // by name.
            files.AddFile(absolute);
        } else if (S_ISDIR(status.st_mode)) {
            int error = 0;
            FolderNames inFolder = FolderNames::Read(absolute, error, [](std::string_view paName) {
                return KindOfName(paName) != nullptr;
            });
            // A listing that failed is dropped whole, so no set is judged from part of a folder.
            if (error != 0) {
                paErrors.push_back(ErrorLine(path, std::strerror(error)));
                continue;
            }
            files.AddFolderFiles(absolute, std::move(inFolder));
        } else {
            paErrors.push_back(ErrorLine(path, "not a regular file or folder"));
        }
    }
    return files;
}
