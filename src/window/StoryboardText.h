#pragma once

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

} // namespace StoryboardText
