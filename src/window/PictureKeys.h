#pragma once

#include "KeyTable.h"

// The picture area's own keys by name, as the key table has them, and its menu's texts.
namespace PictureKeys {

// Switches between the picture at its own size and scaled down whole into the area.
inline constexpr QKeyCombination Fit = KeyTable::KeyOf(KeyTable::Command::Fit);
constexpr char FitMenuText[] = "Fit";
// Held, it shows the still at its own size around the pointer; so does the middle button.
inline constexpr Qt::Key LookCloser = KeyTable::KeyOf(KeyTable::Command::LookCloser).key();
inline constexpr Qt::MouseButton LookCloserButton = Qt::MiddleButton;

// Switches between the shown set's still and its clip's storyboard.
inline constexpr QKeyCombination Storyboard = KeyTable::KeyOf(KeyTable::Command::ToggleStoryboard);

} // namespace PictureKeys
