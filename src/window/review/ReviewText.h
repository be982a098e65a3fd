#pragma once

#include <QString>

// The remembered review's texts, shared by the window and its tests.
namespace ReviewText {

// The path panel's note once a folder opens where its review left it.
inline QString BackAt(const QString &paSetName, int paPosition, int paCount, int paSeen) {
    return QStringLiteral("Back at %1 \u2014 %2 of %3 \u00b7 %4 seen")
        .arg(paSetName)
        .arg(paPosition)
        .arg(paCount)
        .arg(paSeen);
}

} // namespace ReviewText
