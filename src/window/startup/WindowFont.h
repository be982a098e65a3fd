#pragma once

#include <QFont>

// Effects: starts reading the system's font configuration on a thread of its own, so that the
// work overlaps the rest of start-up instead of delaying the window; WindowFont() waits for it.
// Further calls do nothing.
void StartLoadingFonts();

// The font of the window and of every control on it: Tahoma at 8 points, the face whose widths
// the layout was made for. Debian has no Tahoma that fontconfig knows, but fonts-wine ships a
// metric-compatible one; the first call adds it to the application. Without that file the
// platform substitutes a wider face.
QFont WindowFont();
