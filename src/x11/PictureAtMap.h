#pragma once

class QImage;
class QWindow;

// How the window system came to hold a window's picture ahead of its map.
enum class HeldPicture {
    None,         // not at all: the window shows its first frame when it paints it
    SharedMemory, // the server draws from memory shared with it
    Sent,         // the pixels were sent to the server
};

// Requires: paWindow has its native window and is not shown yet; paFrame is its whole picture, in
// device pixels.
// Effects: where the window system is X11, the server draws paFrame in the window as it maps it,
// before the program has painted anything; the picture is let go once the window has been
// exposed and painted. Elsewhere, or where the window's pixels cannot take paFrame as it is,
// nothing.
HeldPicture ShowAtMap(QWindow &paWindow, const QImage &paFrame);
