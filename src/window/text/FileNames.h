#pragma once

#include "FileIdentity.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// Qt hands the window file names decoded from their bytes; a name that is not valid UTF-8 comes
// out with U+FFFD in place of its odd bytes and so names no file. The sets keep exact paths, in
// which such bytes are raw-byte units (Utf8ToUtf16.h); these turn one form into the other.

// Paths as Qt gave them, turned into exact paths, and those that could not be.
struct ExactPaths {
    std::vector<std::u16string> Paths; // in the order given
    // One for each of Paths, as a listing told it, or none; an unknown one is looked up when filed.
    std::vector<FileIdentity> Identities;
    QStringList Unresolved; // as given: no entry, or several, decode to their names

    bool IsEmpty() const { return Paths.empty() && Unresolved.isEmpty(); }
};

// Effects: each of paFiles as an exact path. A path that stands on disk as given, or holds no
// U+FFFD, is taken as it is; any other is looked up name by name, each name resolving to the one
// entry of its folder whose name decodes to it.
ExactPaths ToExactPaths(const QStringList &paFiles);

// An exact path as a QString for the platform's file operations, raw-byte units and all.
inline QString ToQString(const std::u16string &paPath) {
    return QString::fromStdU16String(paPath);
}

// An exact path for people to read: raw-byte units show as U+FFFD.
QString DisplayPath(const std::u16string &paPath);
