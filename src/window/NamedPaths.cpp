#include "NamedPaths.h"

#include "FileNames.h"
#include "FolderListing.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <iterator>
#include <sys/stat.h>

namespace {
// A name as looked up: a regular file or a folder to open, or refused with its reason.
struct NamedEntry {
    enum class Type { File, Folder, Refused };
    Type What;
    QString Name; // as named
    QString Path; // full
    int Error = 0;
};

// Effects: paMore's paths follow paFiles', moved rather than copied, each with its identity in
// paIdentities or, with none, one to look up when filed.
void Append(ExactPaths &paFiles, std::vector<std::u16string> paMore,
            const std::vector<FileIdentity> &paIdentities = {}) {
    if (paIdentities.empty())
        paFiles.Identities.resize(paFiles.Identities.size() + paMore.size());
    else
        paFiles.Identities.insert(paFiles.Identities.end(), paIdentities.begin(),
                                  paIdentities.end());
    if (paFiles.Paths.empty())
        paFiles.Paths = std::move(paMore);
    else
        paFiles.Paths.insert(paFiles.Paths.end(), std::make_move_iterator(paMore.begin()),
                             std::make_move_iterator(paMore.end()));
}
} // namespace

NamedFiles ExpandNamedPaths(const QStringList &paNames, const QString &paWorkingFolder,
                            const BeforeListing &paBeforeListing) {
    using Type = NamedEntry::Type;
    std::vector<NamedEntry> entries;
    std::vector<std::u16string> folders;
    for (const QString &name : paNames) {
        // "." and ".." leave the text, so the window shows a plain full path; symbolic links stay
        // as named.
        const QString path = QDir::cleanPath(QDir(paWorkingFolder).absoluteFilePath(name));
        struct stat status {};
        if (name.isEmpty()) {
            // An empty name would otherwise stand for the working folder.
            entries.push_back({Type::Refused, name, path, ENOENT});
        } else if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
            entries.push_back({Type::Refused, name, path, errno});
        } else if (S_ISREG(status.st_mode)) {
            entries.push_back({Type::File, name, path});
        } else if (S_ISDIR(status.st_mode)) {
            entries.push_back({Type::Folder, name, path});
            folders.push_back(path.toStdU16String());
        } else {
            entries.push_back({Type::Refused, name, path, 0});
        }
    }
    if (paBeforeListing)
        paBeforeListing(folders);

    NamedFiles named;
    for (const NamedEntry &entry : entries) {
        if (entry.What == Type::File) {
            ExactPaths one = ToExactPaths({entry.Path});
            Append(named.Files, std::move(one.Paths));
            named.Files.Unresolved += one.Unresolved;
        } else if (entry.What == Type::Refused) {
            named.Refused.push_back({entry.Name, entry.Error});
        } else {
            int error = 0;
            std::u16string folder = entry.Path.toStdU16String();
            // Taken over as listed: a great folder's paths are neither copied nor converted, and
            // its files are not looked up one by one.
            std::vector<FileIdentity> identities;
            std::vector<std::u16string> listed = RecordingFilesInFolder(folder, error, &identities);
            Append(named.Files, std::move(listed), identities);
            if (error != 0)
                named.Refused.push_back({entry.Name, error});
            else
                named.Folders.push_back(std::move(folder));
        }
    }
    return named;
}
