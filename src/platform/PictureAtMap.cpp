#include "PictureAtMap.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QSysInfo>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

struct FreeReply {
    void operator()(void *paReply) const { std::free(paReply); }
};
template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, FreeReply>;

// The bytes of a PutImage request before its pixels.
constexpr std::uint32_t kPutImageHeaderBytes = 24;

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

// Effects: paImage's rows into paPixmap, in as few requests as the server takes.
void PutRows(xcb_connection_t *paConnection, xcb_pixmap_t paPixmap, std::uint8_t paDepth,
             const QImage &paImage) {
    const xcb_gcontext_t context = xcb_generate_id(paConnection);
    xcb_create_gc(paConnection, context, paPixmap, 0, nullptr);
    const std::uint64_t requestBytes =
        std::uint64_t{xcb_get_maximum_request_length(paConnection)} * 4;
    const auto stride = static_cast<std::uint64_t>(paImage.bytesPerLine());
    const int rowsEach = static_cast<int>(std::clamp<std::uint64_t>(
        (requestBytes - std::min(requestBytes, std::uint64_t{kPutImageHeaderBytes})) / stride, 1,
        static_cast<std::uint64_t>(paImage.height())));
    for (int row = 0; row < paImage.height(); row += rowsEach) {
        const int rows = std::min(rowsEach, paImage.height() - row);
        xcb_put_image(paConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, paPixmap, context,
                      static_cast<std::uint16_t>(paImage.width()), static_cast<std::uint16_t>(rows),
                      0, static_cast<std::int16_t>(row), 0, paDepth,
                      static_cast<std::uint32_t>(stride) * static_cast<std::uint32_t>(rows),
                      paImage.constScanLine(row));
    }
    xcb_free_gc(paConnection, context);
}

// Lets the server's picture go once the window is exposed: from then on the window paints itself,
// and the picture would only show again where a resize uncovers the window.
class PictureRelease : public QObject {
public:
    // Owned by paWindow, as a child.
    PictureRelease(QWindow &paWindow, xcb_connection_t *paConnection, xcb_pixmap_t paPixmap)
        : QObject(&paWindow), fWindow(paWindow), fConnection(paConnection), fPixmap(paPixmap) {
        paWindow.installEventFilter(this);
    }
    // By now the window system's window may be gone with its picture; the pixmap is ours.
    ~PictureRelease() override {
        if (fPixmap != XCB_PIXMAP_NONE && qGuiApp != nullptr)
            xcb_free_pixmap(fConnection, fPixmap);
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
        xcb_free_pixmap(fConnection, fPixmap);
        xcb_flush(fConnection);
        fPixmap = XCB_PIXMAP_NONE;
        deleteLater();
    }

    QWindow &fWindow;
    xcb_connection_t *fConnection; // Qt's
    xcb_pixmap_t fPixmap;          // ours, on the server
    bool fReleasing = false;
};

} // namespace

bool ShowAtMap(QWindow &paWindow, const QImage &paFrame) {
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || paWindow.handle() == nullptr || paFrame.isNull())
        return false;
    xcb_connection_t *connection = x11->connection();
    const auto window = static_cast<xcb_window_t>(paWindow.winId());
    // Both asked before either answer is awaited: one round trip.
    const xcb_get_geometry_cookie_t askedGeometry = xcb_get_geometry(connection, window);
    const xcb_get_window_attributes_cookie_t askedAttributes =
        xcb_get_window_attributes(connection, window);
    const ReplyPointer<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, askedGeometry, nullptr));
    const ReplyPointer<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, askedAttributes, nullptr));
    if (!geometry || !attributes || geometry->width != paFrame.width() ||
        geometry->height != paFrame.height())
        return false;
    const xcb_setup_t &setup = *xcb_get_setup(connection);
    const xcb_visualtype_t *visual = FindVisual(setup, attributes->visual);
    if (visual == nullptr || !TakesQtWords(setup, geometry->depth, *visual))
        return false;

    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    xcb_create_pixmap(connection, geometry->depth, pixmap, window, geometry->width,
                      geometry->height);
    PutRows(connection, pixmap, geometry->depth, AsWords(paFrame));
    xcb_change_window_attributes(connection, window, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_flush(connection);
    new PictureRelease(paWindow, connection, pixmap);
    return true;
}
