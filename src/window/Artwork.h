#pragma once

#include <QIcon>
#include <QPixmap>

// The program's pictures, rendered from their SVGs when the program is built.

// Number of pictures in the button image list (indexes 0 to 9).
inline constexpr int ImageListCount = 10;

// Picture paIndex of the button image list: 16 by 16 pixels whose every pixel is either opaque
// or fully transparent. A null pixmap for an index outside 0 to ImageListCount - 1.
QPixmap ImageListImage(int paIndex);

// The 15 by 15 glyph of the Last button, its light grey background turned transparent.
QPixmap LastGlyph();

// The main icon as the window's icon: 16, 24, 32, 48 and 64 pixels square, the sizes window
// managers draw. Its larger sizes are the icon theme's, installed with the program.
QIcon MainIcon();
