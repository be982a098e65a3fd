/*
 * Turns file names as Qt decoded them into exact paths that open the right file, and exact paths
 * back into readable text. ToExactPaths hands each name to Resolve, which reads folders from disk
 * only when a name holds U+FFFD and does not exist as it stands. What cannot be matched to a
 * single entry is returned as unresolved.
 */
#include "FileNames.h"

#include "FileNameBytes.h"

#include "Utf16ToUtf8.h"
#include "Utf8ToUtf16.h"

#include <QFile>

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace {

constexpr char16_t ReplacementCharacter = u'\xFFFD';

bool StandsOnDisk(const std::u16string &paPath) {
    struct stat status {};
    // lstat does not follow links, so a dangling link still counts as standing; any failure, a
    // denied folder included, counts as absent.
    return ::lstat(Utf16ToUtf8(paPath).c_str(), &status) == 0;
}

// The one entry of paFolder whose name Qt decodes to paName; false when none or several do.
bool FindEntry(const std::u16string &paFolder, const QString &paName, std::u16string &paEntry) {
    // An empty folder means the path is relative and this is its first name, so the current
    // directory is searched.
    const std::string folder = paFolder.empty() ? std::string(".") : Utf16ToUtf8(paFolder);
    const std::unique_ptr<DIR, int (*)(DIR *)> stream(::opendir(folder.c_str()), ::closedir);
    if (!stream)
        return false;
    int found = 0;
    while (const dirent *entry = ::readdir(stream.get())) {
        const std::string name = entry->d_name;
        if (QFile::decodeName(name.c_str()) != paName)
            continue;
        // Two entries may decode to the same name, and picking one could open the wrong file.
        // paEntry may be filled by then, so it holds only when true is returned.
        if (++found > 1)
            return false;
        paEntry = Utf8ToUtf16(name);
    }
    return found == 1;
}

bool Resolve(const QString &paPath, std::u16string &paExact) {
    paExact = paPath.toStdU16String();
    if (!paPath.contains(ReplacementCharacter) || StandsOnDisk(paExact))
        return true;
    std::u16string resolved;
    const QStringList names = paPath.split(u'/');
    for (qsizetype index = 0; index < names.size(); ++index) {
        const QString &name = names.at(index);
        if (index > 0)
            resolved += u'/';
        if (!name.contains(ReplacementCharacter)) {
            resolved += name.toStdU16String();
            continue;
        }
        std::u16string entry;
        if (!FindEntry(resolved, name, entry))
            return false;
        resolved += entry;
    }
    paExact = resolved;
    return true;
}

} // namespace

ExactPaths ToExactPaths(const QStringList &paFiles) {
    ExactPaths result;
    result.Paths.reserve(static_cast<std::size_t>(paFiles.size()));
    for (const QString &file : paFiles) {
        std::u16string exact;
        if (Resolve(file, exact))
            result.Paths.push_back(std::move(exact));
        else
            result.Unresolved.append(file);
    }
    return result;
}

QString DisplayPath(const std::u16string &paPath) {
    return DisplayFileName(QString::fromStdU16String(paPath));
}
