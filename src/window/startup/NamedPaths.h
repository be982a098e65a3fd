#pragma once

#include "FileNames.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

// A path named on the command line or dropped that is not opened, and why.
struct RefusedPath {
    QString Name; // as it was named
    int Error;    // the errno value of looking it up or listing it, or 0: neither file nor folder
};

struct NamedFiles {
    // Exact paths to open, in order; a folder's come as listed, already exact.
    ExactPaths Files;
    std::vector<std::u16string> Folders; // full paths of the folders listed, in the order named
    std::vector<RefusedPath> Refused;    // in the order named
};

// Called with the full paths of the folders named, before any of them is listed.
using BeforeListing = std::function<void(const std::vector<std::u16string> &paFolders)>;

// Effects: looks each name up against paWorkingFolder as LookUpNamedPath does: a regular file is
// kept, a folder stands for the regular files directly in it that are of one of the kinds
// (RecordingFilesInFolder), in byte order of their names, anything else is refused with its
// reason. The order of the names is kept. paBeforeListing, when given, is called once first.
NamedFiles ExpandNamedPaths(const QStringList &paNames, const QString &paWorkingFolder,
                            const BeforeListing &paBeforeListing = nullptr);
