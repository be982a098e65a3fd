#pragma once

class QImage;
class QWindow;

// Requires: paWindow has its native window and is not shown yet; paFrame is its whole picture, in
// device pixels.
// Effects: where the window system is X11, the server draws paFrame in the window as it maps it,
// before the program has painted anything; the picture is let go once the window has been
// exposed and painted. Elsewhere, or where the window's pixels cannot take paFrame as it is,
// nothing: the window then shows its first frame when it paints it, as any window does.
// Returns whether the server holds the picture.
bool ShowAtMap(QWindow &paWindow, const QImage &paFrame);
