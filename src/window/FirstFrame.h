#pragma once

class QWidget;

// Requires: paWindow is a top-level window not yet shown.
// Effects: paints it once off the screen and once into its own backing store, so that its first
// frame follows the map at once: the glyphs and style pixmaps a first paint makes are ready, and
// the frame's buffer is allocated and touched, before the window appears.
void PaintBeforeShowing(QWidget &paWindow);
