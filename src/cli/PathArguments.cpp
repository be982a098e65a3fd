/*
 * Resolves the PATH arguments into one batch of files, keeping their order. Each path is looked up
 * against the working folder, then added as a file or expanded as a folder filtered by
 * IsRecordingName. A path that fails adds a line to paErrors and the loop goes on, so one call
 * reports every bad path.
 */
#include "PathArguments.h"

#include "Escaping.h"
#include "FolderNames.h"
#include "Kind.h"
#include "NamedPath.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <utility>

namespace {

// Only the path is escaped; the reason is appended as it stands.
std::string ErrorLine(const std::string &paPath, const char *paReason) {
    std::string line;
    AppendEscapedText(line, paPath);
    return line + ": " + paReason;
}

// Effects: the working folder, or empty with errno set when it cannot be named.
std::string WorkingFolder() {
    // Given a null buffer, getcwd allocates one of the needed size with malloc, so it has to be
    // released with free.
    const std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    return folder == nullptr ? std::string() : std::string(folder.get());
}

bool IsRecordingName(std::string_view paName) {
    return KindOfName(paName) != nullptr;
}

} // namespace

PathBatch FilesOfArguments(const std::vector<std::string> &paPaths,
                           std::vector<std::string> &paErrors) {
    PathBatch files;
    std::string workingFolder;
    int workingFolderError = 0;
    for (const std::string &path : paPaths) {
        if (!path.empty() && path[0] != '/') {
            // The working folder is looked up at the first relative path and at most once: the
            // error number is kept, so later relative paths report the same reason without another
            // try.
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
        const NamedPath named = LookUpNamedPath(path, workingFolder);
        if (named.What == NamedPath::Type::Refused) {
            // An Error of 0 means that no system call failed and the path is simply of the wrong
            // type, for which strerror would have no useful text.
            paErrors.push_back(ErrorLine(path, named.Error == 0 ? NeitherFileNorFolder
                                                                : std::strerror(named.Error)));
        } else if (named.What == NamedPath::Type::File) {
            files.AddFile(named.Path);
        } else {
            int error = 0;
            FolderNames inFolder = FolderNames::Read(named.Path, error, IsRecordingName);
            // A folder that gave an error adds none of its files, not even names already read.
            if (error != 0) {
                paErrors.push_back(ErrorLine(path, std::strerror(error)));
                continue;
            }
            files.AddFolderFiles(named.Path, std::move(inFolder));
        }
    }
    return files;
}
