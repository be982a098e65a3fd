#include "PictureAtMap.h"
#include "ServerPicture.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QSysInfo>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

struct FreeReply {
    void operator()(void *paReply) const { std::free(paReply); }
};
template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, FreeReply>;

const xcb_visualtype_t *FindVisual(const xcb_setup_t &paSetup, xcb_visualid_t paVisual) {
    for (auto screen = xcb_setup_roots_iterator(&paSetup); screen.rem; xcb_screen_next(&screen))
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem;
             xcb_depth_next(&depth))
            for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
                 xcb_visualtype_next(&visual))
                if (visual.data->visual_id == paVisual)
                    return visual.data;
    return nullptr;
}

const xcb_format_t *FindFormat(const xcb_setup_t &paSetup, std::uint8_t paDepth) {
    for (auto format = xcb_setup_pixmap_formats_iterator(&paSetup); format.rem;
         xcb_format_next(&format))
        if (format.data->depth == paDepth)
            return format.data;
    return nullptr;
}

// Whether a window of paDepth and paVisual keeps its pixels as 32-bit words 0xAARRGGBB in the
// order of this machine's bytes, as an image of Qt's 32-bit formats does (alpha only at depth 32).
bool TakesQtWords(const xcb_setup_t &paSetup, std::uint8_t paDepth,
                  const xcb_visualtype_t &paVisual) {
    const xcb_format_t *format = FindFormat(paSetup, paDepth);
    return (paDepth == 24 || paDepth == 32) && format != nullptr && format->bits_per_pixel == 32 &&
           format->scanline_pad == 32 && paSetup.image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST &&
           QSysInfo::ByteOrder == QSysInfo::LittleEndian &&
           paVisual._class == XCB_VISUAL_CLASS_TRUE_COLOR && paVisual.red_mask == 0xff0000 &&
           paVisual.green_mask == 0xff00 && paVisual.blue_mask == 0xff;
}

// paFrame as words the server takes: as it is where it is such already, the way Qt's own flush of
// a window sends it.
QImage AsWords(const QImage &paFrame) {
    if (paFrame.format() == QImage::Format_RGB32 ||
        paFrame.format() == QImage::Format_ARGB32_Premultiplied)
        return paFrame;
    return paFrame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Lets the server's picture go once the window is exposed: from then on the window paints itself,
// and the picture would only show again where a resize uncovers the window.
class PictureRelease : public QObject {
public:
    // Owned by paWindow, as a child.
    PictureRelease(QWindow &paWindow, xcb_connection_t *paConnection,
                   std::unique_ptr<ServerPicture> paPicture)
        : QObject(&paWindow), fWindow(paWindow), fConnection(paConnection),
          fPicture(std::move(paPicture)) {
        paWindow.installEventFilter(this);
    }

    bool eventFilter(QObject *paWatched, QEvent *paEvent) override {
        // After the window has handled its expose, which paints and flushes it.
        if (paWatched == &fWindow && paEvent->type() == QEvent::Expose && !fReleasing) {
            fReleasing = true;
            QTimer::singleShot(0, this, [this] { Release(); });
        }
        return false;
    }

private:
    void Release() {
        const std::uint32_t none = XCB_BACK_PIXMAP_NONE;
        xcb_change_window_attributes(fConnection, static_cast<xcb_window_t>(fWindow.winId()),
                                     XCB_CW_BACK_PIXMAP, &none);
        fPicture.reset();
        xcb_flush(fConnection);
        deleteLater();
    }

    QWindow &fWindow;
    xcb_connection_t *fConnection;           // Qt's
    std::unique_ptr<ServerPicture> fPicture; // owned; gone with the window system's window too
    bool fReleasing = false;
};

} // namespace

HeldPicture ShowAtMap(QWindow &paWindow, const QImage &paFrame) {
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || paWindow.handle() == nullptr || paFrame.isNull())
        return HeldPicture::None;
    xcb_connection_t *connection = x11->connection();
    const auto window = static_cast<xcb_window_t>(paWindow.winId());
    // All asked before any answer is awaited: one round trip.
    const xcb_get_geometry_cookie_t askedGeometry = xcb_get_geometry(connection, window);
    const xcb_get_window_attributes_cookie_t askedAttributes =
        xcb_get_window_attributes(connection, window);
    SharingQuestion sharing(connection);
    const ReplyPointer<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, askedGeometry, nullptr));
    const ReplyPointer<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, askedAttributes, nullptr));
    const bool shared = sharing.Answer();
    if (!geometry || !attributes || geometry->width != paFrame.width() ||
        geometry->height != paFrame.height())
        return HeldPicture::None;
    const xcb_setup_t &setup = *xcb_get_setup(connection);
    const xcb_visualtype_t *visual = FindVisual(setup, attributes->visual);
    if (visual == nullptr || !TakesQtWords(setup, geometry->depth, *visual))
        return HeldPicture::None;

    auto picture = std::make_unique<ServerPicture>(connection, window, geometry->depth,
                                                   AsWords(paFrame), shared);
    const xcb_pixmap_t pixmap = picture->Pixmap();
    const HeldPicture held = picture->Shared() ? HeldPicture::SharedMemory : HeldPicture::Sent;
    xcb_change_window_attributes(connection, window, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_flush(connection);
    new PictureRelease(paWindow, connection, std::move(picture));
    return held;
}
