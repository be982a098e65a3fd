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
// Asked once before more than one set is deleted, or any marked set is left out as kept; with
// nothing to delete, said on the status bar.
inline QString DeleteQuestion(int paSets, int paFiles, int paKept) {
    const QString question = paSets == 1 ? QStringLiteral("Delete %1 set (%2 files)?")
                                         : QStringLiteral("Delete %1 sets (%2 files)?");
    QString text = paSets == 0 ? QString() : question.arg(paSets).arg(paFiles);
    if (paKept > 0)
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) +
                (paKept == 1 ? QStringLiteral("1 kept set stays.")
                             : QStringLiteral("%1 kept sets stay.").arg(paKept));
    return text;
}

} // namespace OverviewText
