#pragma once

#include <QString>

// The overview's texts, shared by the window and its tests.
namespace OverviewText {

// The picture area's context menu entry; its key stands beside it.
constexpr char MenuText[] = "Overview";
// The status bar's third panel while the overview is shown.
inline QString Marked(int paCount) {
    return QStringLiteral("%1 marked").arg(paCount);
}
// Asked once before more than one set is deleted.
inline QString DeleteQuestion(int paSets, int paFiles) {
    return QStringLiteral("Delete %1 sets (%2 files)?").arg(paSets).arg(paFiles);
}

} // namespace OverviewText
