#pragma once

#include "KeyTable.h"

#include <QtGlobal>

// The keys that run a clip, by name, as the key table has them, and how far they move it.
namespace ClipKeys {

using KeyTable::Command;
using KeyTable::KeyOf;
// Plays the shown set's clip, as the Play button does, while nothing plays.
inline constexpr QKeyCombination Play = KeyOf(Command::Play);
inline constexpr QKeyCombination PlayOnKeypad = KeyOf(Command::Play, 1);
// The rest work while a clip plays or is paused; Stop also while it opens.
inline constexpr QKeyCombination Pause = KeyOf(Command::Pause);
inline constexpr QKeyCombination Back = KeyOf(Command::Back);
inline constexpr QKeyCombination On = KeyOf(Command::On);
inline constexpr QKeyCombination ShortBack = KeyOf(Command::ShortBack);
inline constexpr QKeyCombination ShortOn = KeyOf(Command::ShortOn);
inline constexpr QKeyCombination FrameBack = KeyOf(Command::FrameBack);
inline constexpr QKeyCombination FrameOn = KeyOf(Command::FrameOn);
inline constexpr QKeyCombination Slower = KeyOf(Command::Slower);
inline constexpr QKeyCombination Faster = KeyOf(Command::Faster);
inline constexpr QKeyCombination NormalSpeed = KeyOf(Command::NormalSpeed);
inline constexpr QKeyCombination Stop = KeyOf(Command::Stop);

// How far Back and On move the clip, and their short forms.
inline constexpr qint64 SkipMs = 5000;
inline constexpr qint64 ShortSkipMs = 1000;
// How Slower and Faster change the speed.
inline constexpr double RateFactor = 2.0;

} // namespace ClipKeys
