#pragma once

#include <QKeyCombination>

// The picture area's own keys and its menu's texts, shared by the window and its tests.
namespace PictureKeys {

// Switches between the picture at its own size and scaled down whole into the area.
inline constexpr QKeyCombination Fit{Qt::Key_F};
constexpr char FitMenuText[] = "Fit";
// Held, it shows the still at its own size around the pointer; so does the middle button.
inline constexpr Qt::Key LookCloser = Qt::Key_Z;
inline constexpr Qt::MouseButton LookCloserButton = Qt::MiddleButton;

// Switches between the shown set's still and its clip's storyboard.
inline constexpr QKeyCombination Storyboard{Qt::Key_S};

} // namespace PictureKeys
