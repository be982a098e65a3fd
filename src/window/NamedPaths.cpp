#include "NamedPaths.h"

#include "FileNames.h"
#include "FolderListing.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>

NamedFiles ExpandNamedPaths(const QStringList &paNames, const QString &paWorkingFolder) {
    NamedFiles named;
    for (const QString &name : paNames) {
        // "." and ".." leave the text, so the window shows a plain full path; symbolic links stay
        // as named.
        const QString path = QDir::cleanPath(QDir(paWorkingFolder).absoluteFilePath(name));
        struct stat status {};
        if (name.isEmpty()) {
            // An empty name would otherwise stand for the working folder.
            named.Refused.push_back({name, ENOENT});
        } else if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
            named.Refused.push_back({name, errno});
        } else if (S_ISREG(status.st_mode)) {
            named.Files.append(path);
        } else if (S_ISDIR(status.st_mode)) {
            int error = 0;
            for (const std::u16string &file : RecordingFilesInFolder(path.toStdU16String(), error))
                named.Files.append(ToQString(file));
            if (error != 0)
                named.Refused.push_back({name, error});
        } else {
            named.Refused.push_back({name, 0});
        }
    }
    return named;
}
