#pragma once

#include <QKeyCombination>
#include <QtGlobal>

// The keys that run a clip, window-wide, and how far they move it.
namespace ClipKeys {

// Plays the shown set's clip, as the Play button does, while nothing plays.
inline constexpr QKeyCombination Play{Qt::Key_Return};
inline constexpr QKeyCombination PlayOnKeypad{Qt::Key_Enter};
// The rest work while a clip plays or is paused; Stop also while it opens.
inline constexpr QKeyCombination Pause{Qt::Key_Space};
inline constexpr QKeyCombination Back{Qt::Key_Left};
inline constexpr QKeyCombination On{Qt::Key_Right};
inline constexpr QKeyCombination ShortBack{Qt::ShiftModifier, Qt::Key_Left};
inline constexpr QKeyCombination ShortOn{Qt::ShiftModifier, Qt::Key_Right};
inline constexpr QKeyCombination FrameBack{Qt::Key_Comma};
inline constexpr QKeyCombination FrameOn{Qt::Key_Period};
inline constexpr QKeyCombination Slower{Qt::Key_BracketLeft};
inline constexpr QKeyCombination Faster{Qt::Key_BracketRight};
inline constexpr QKeyCombination NormalSpeed{Qt::Key_Backspace};
inline constexpr QKeyCombination Stop{Qt::Key_Escape};

// How far Back and On move the clip, and their short forms.
inline constexpr qint64 SkipMs = 5000;
inline constexpr qint64 ShortSkipMs = 1000;
// How Slower and Faster change the speed.
inline constexpr double RateFactor = 2.0;

} // namespace ClipKeys
