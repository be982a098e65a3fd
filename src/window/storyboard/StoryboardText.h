#pragma once

#include "ClipControl.h"

#include <QString>

// The storyboard's texts, shared by the window and its tests.
namespace StoryboardText {

// The picture area's context menu entry; its key stands beside it.
constexpr char MenuText[] = "Storyboard";
// The path panel, for a set without a clip.
constexpr char NoClip[] = "No clip.";
// The path panel: the clip's path and its length.
inline QString PathAndLength(const QString &paPath, const QString &paLength) {
    return QStringLiteral("%1  (%2)").arg(paPath, paLength);
}

// A cell's label: where its frame stands in the clip, as m:ss, to the tenth of a second ("0:01.2")
// when the clip's cells lie less than a second apart and to the hundredth when less than a tenth,
// so no two cells read the same.
inline QString CellLabel(qint64 paTimeMs, qint64 paDurationMs, int paCells) {
    const QString clock = ClipControl::ClockText(paTimeMs);
    const qint64 apartMs = paDurationMs / paCells;
    if (apartMs >= 1000)
        return clock;
    if (apartMs >= 100)
        return QStringLiteral("%1.%2").arg(clock).arg(paTimeMs % 1000 / 100);
    return QStringLiteral("%1.%2").arg(clock).arg(paTimeMs % 1000 / 10, 2, 10, QLatin1Char('0'));
}

} // namespace StoryboardText
