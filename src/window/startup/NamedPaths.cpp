#include "NamedPaths.h"

#include "FolderListing.h"
#include "NamedPath.h"

#include "Utf16ToUtf8.h"
#include "Utf8ToUtf16.h"

#include <iterator>

namespace {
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
    using Type = NamedPath::Type;
    const std::string workingFolder = Utf16ToUtf8(paWorkingFolder.toStdU16String());
    std::vector<NamedPath> looked;
    looked.reserve(static_cast<std::size_t>(paNames.size()));
    std::vector<std::u16string> folders;
    for (const QString &name : paNames) {
        looked.push_back(LookUpNamedPath(Utf16ToUtf8(name.toStdU16String()), workingFolder));
        if (looked.back().What == Type::Folder)
            folders.push_back(Utf8ToUtf16(looked.back().Path));
    }
    if (paBeforeListing)
        paBeforeListing(folders);

    NamedFiles named;
    auto folder = folders.begin();
    for (qsizetype index = 0; index < paNames.size(); ++index) {
        const NamedPath &entry = looked[static_cast<std::size_t>(index)];
        if (entry.What == Type::File) {
            // Decoded from the very bytes looked up, so the path is exact.
            Append(named.Files, {Utf8ToUtf16(entry.Path)});
        } else if (entry.What == Type::Refused) {
            named.Refused.push_back({paNames.at(index), entry.Error});
        } else {
            int error = 0;
            // Taken over as listed: a great folder's paths are neither copied nor converted, and
            // its files are not looked up one by one.
            std::vector<FileIdentity> identities;
            std::vector<std::u16string> listed =
                RecordingFilesInFolder(*folder, error, &identities);
            Append(named.Files, std::move(listed), identities);
            if (error != 0)
                named.Refused.push_back({paNames.at(index), error});
            else
                named.Folders.push_back(std::move(*folder));
            ++folder;
        }
    }
    return named;
}
