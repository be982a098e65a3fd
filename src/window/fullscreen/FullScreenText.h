#pragma once

#include <QString>
#include <QStringList>

// Full screen's texts, shared by the window and its tests.
namespace FullScreenText {

// The picture area's context menu entry; its key stands beside it.
constexpr char MenuText[] = "Full screen";
// Between the parts of the line at the foot of the screen.
constexpr char FootSeparator[] = "   \u00b7   ";

// The line at the foot: what the title and the status bar tell, the parts that say nothing left
// out.
inline QString Foot(const QStringList &paParts) {
    QStringList told;
    for (const QString &part : paParts)
        if (!part.trimmed().isEmpty())
            told << part;
    return told.join(QString::fromUtf8(FootSeparator));
}

} // namespace FullScreenText
