#pragma once

#include <QIcon>
#include <QList>
#include <QSize>

// The program's pictures, rendered from their SVGs when the program is built, at every display
// scale the build carries (resources/CMakeLists.txt). Each is an icon that draws, on a screen of
// one of those scales, the pixels rendered for it, and reads them only when first drawn there.

// Number of pictures in the button image list (indexes 0 to 9).
inline constexpr int ImageListCount = 10;
// The size of every picture of the image list, in logical pixels.
inline constexpr QSize ImageListSize(16, 16);
// The size of the Last button's glyph, in logical pixels.
inline constexpr QSize LastGlyphSize(15, 15);
// The main icon's sizes that window managers draw for a window, in logical pixels.
inline const QList<int> WindowIconSizes{16, 24, 32, 48, 64};

// Picture paIndex of the button image list: at every scale each pixel is either opaque or fully
// transparent. A null icon for an index outside 0 to ImageListCount - 1.
QIcon ImageListIcon(int paIndex);

// The glyph of the Last button, its light grey background turned transparent.
QIcon LastGlyphIcon();

// The main icon as the window's icon, in the WindowIconSizes. Its larger sizes are the icon
// theme's, installed with the program.
QIcon MainIcon();
