#pragma once

class QWidget;

// Requires: paWindow is a top-level window not yet shown.
// Effects: paints it once into its own backing store and hands that picture to the window system
// to show as it maps the window, so that its first frame is there at the map; the window's own
// first paint then finds its glyphs, style pixmaps and buffer ready.
void PaintBeforeShowing(QWidget &paWindow);
