#pragma once

#include <QImage>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>

// Whether the X server makes pixmaps of memory handed to it: asked when made, answered when read,
// so that the question travels with others.
class SharingQuestion {
public:
    explicit SharingQuestion(xcb_connection_t *paConnection);
    // Effects: waits for the server's answer; false where it has no such pixmaps.
    bool Answer();

private:
    xcb_connection_t *fConnection; // Qt's
    bool fAsked = false;
    xcb_shm_query_version_cookie_t fCookie{};
};

// A picture on the X server, as a pixmap. Where the server makes pixmaps of memory handed to it,
// the pixels stay in memory shared with it and none is sent; elsewhere they are sent in requests.
class ServerPicture {
public:
    // Requires: paWords has paWindow's size and holds its pixels as the server keeps them at
    // paDepth. Effects: makes the pixmap, in shared memory where paShared and this machine allow.
    ServerPicture(xcb_connection_t *paConnection, xcb_window_t paWindow, std::uint8_t paDepth,
                  const QImage &paWords, bool paShared);
    // Effects: frees the pixmap and the memory behind it.
    ~ServerPicture();
    ServerPicture(const ServerPicture &) = delete;
    ServerPicture &operator=(const ServerPicture &) = delete;

    xcb_pixmap_t Pixmap() const { return fPixmap; }
    // Whether the pixels live in shared memory rather than having been sent.
    bool Shared() const { return fSegment != 0; }

private:
    bool MakeShared(xcb_window_t paWindow, std::uint8_t paDepth, const QImage &paWords);
    void Send(xcb_window_t paWindow, std::uint8_t paDepth, const QImage &paWords);

    xcb_connection_t *fConnection; // Qt's
    xcb_pixmap_t fPixmap = 0;      // ours, on the server
    xcb_shm_seg_t fSegment = 0;    // ours, on the server; 0 where the pixels were sent
    void *fMemory = nullptr;       // ours, mapped while the server may read it
    std::size_t fBytes = 0;
};
