#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// The sets keep paths as UTF-16 strings, the same 16-bit units a QString holds.
inline QString ToQString(const std::u16string &paText) {
    return QString::fromStdU16String(paText);
}

inline std::vector<std::u16string> ToPaths(const QStringList &paFiles) {
    std::vector<std::u16string> paths;
    paths.reserve(static_cast<std::size_t>(paFiles.size()));
    for (const QString &file : paFiles)
        paths.push_back(file.toStdU16String());
    return paths;
}
