// The picture a window is handed before it is shown, on a real X server: the server shows it as the
// window maps, before the program paints, and forgets it once the program has painted.
#include "PictureAtMap.h"
#include "VirtualDisplay.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

constexpr QSize kWindowSize(160, 120);
// What the program paints; the picture handed to the server is two other colours.
const QColor kPainted(0, 160, 0);
const QColor kPictureTop(200, 0, 0);
const QColor kPictureBottom(0, 0, 200);
constexpr int kDeadlineMs = 15000;

// Set for a second run on a display that shares no memory with its clients, where the pixels
// must be sent.
constexpr char kWithoutSharedMemory[] = "ORVANTA_TEST_DISPLAY_WITHOUT_SHARED_MEMORY";

// The display the tests run on; null until main has started it.
VirtualDisplay *TestDisplay = nullptr;

// How the server is expected to hold a picture on the test's display.
HeldPicture ExpectedHold() {
    return qEnvironmentVariableIsSet(kWithoutSharedMemory) ? HeldPicture::Sent
                                                           : HeldPicture::SharedMemory;
}

struct FreeReply {
    void operator()(void *paReply) const { std::free(paReply); }
};

// A picture of the window's size: kPictureTop above, kPictureBottom below.
QImage TwoColourPicture(const QSize &paSize) {
    QImage picture(paSize, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, paSize.width(), paSize.height() / 2, kPictureTop);
    painter.fillRect(0, paSize.height() / 2, paSize.width(), paSize.height() - paSize.height() / 2,
                     kPictureBottom);
    return picture;
}

// A top-level window that paints itself kPainted.
std::unique_ptr<QWidget> PaintedWindow() {
    auto window = std::make_unique<QWidget>();
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, kPainted);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setFixedSize(kWindowSize);
    window->winId();
    return window;
}

// A connection of its own to the test's display, that looks at windows as any other client does.
class Observer {
public:
    Observer() : fConnection(xcb_connect(TestDisplay->Name().c_str(), nullptr)) {}
    ~Observer() { xcb_disconnect(fConnection); }
    Observer(const Observer &) = delete;
    Observer &operator=(const Observer &) = delete;

    bool Connected() const { return xcb_connection_has_error(fConnection) == 0; }

    // Effects: waits, without turning the program's event loop, until paWindow is viewable.
    bool WaitUntilViewable(xcb_window_t paWindow) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::unique_ptr<xcb_get_window_attributes_reply_t, FreeReply> attributes(
                xcb_get_window_attributes_reply(
                    fConnection, xcb_get_window_attributes(fConnection, paWindow), nullptr));
            if (!attributes)
                return false;
            if (attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                return true;
        }
        return false;
    }

    // The colour on screen at paPoint of paWindow; none if it cannot be read.
    std::optional<QColor> ColourAt(xcb_window_t paWindow, QPoint paPoint) {
        const std::unique_ptr<xcb_get_image_reply_t, FreeReply> image(
            xcb_get_image_reply(fConnection,
                                xcb_get_image(fConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, paWindow,
                                              static_cast<std::int16_t>(paPoint.x()),
                                              static_cast<std::int16_t>(paPoint.y()), 1, 1, ~0u),
                                nullptr));
        if (!image || xcb_get_image_data_length(image.get()) < 4)
            return std::nullopt;
        const std::uint8_t *pixel = xcb_get_image_data(image.get());
        return QColor(pixel[2], pixel[1], pixel[0]);
    }

    // Effects: has the server paint paWindow's background over all of it, without telling the
    // program: a window with a picture of the server's shows the picture again, one without keeps
    // what it shows.
    void ClearToBackground(xcb_window_t paWindow) {
        xcb_clear_area(fConnection, 0, paWindow, 0, 0, 0, 0);
        xcb_flush(fConnection);
    }

private:
    xcb_connection_t *fConnection; // owned
};

xcb_connection_t *QtConnection() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// Effects: waits until the server has done every request the program sent so far.
void RoundTrip() {
    std::free(
        xcb_get_input_focus_reply(QtConnection(), xcb_get_input_focus(QtConnection()), nullptr));
}

xcb_window_t NativeOf(const QWidget &paWindow) {
    return static_cast<xcb_window_t>(paWindow.winId());
}

const QPoint kInTop(kWindowSize.width() / 2, kWindowSize.height() / 4);
const QPoint kInBottom(kWindowSize.width() / 2, kWindowSize.height() * 3 / 4);

} // namespace

#define REQUIRE_DISPLAY()                                                                          \
    do {                                                                                           \
        if (TestDisplay->Name().empty())                                                           \
            QSKIP(TestDisplay->Problem().c_str());                                                 \
    } while (false)

class PictureAtMapTest : public QObject {
    Q_OBJECT

private slots:
    // Each test starts with a window not shown yet that has handed its picture to the server.
    void init() {
        REQUIRE_DISPLAY();
        fObserver = std::make_unique<Observer>();
        QVERIFY(fObserver->Connected());
        fWindow = PaintedWindow();
        QCOMPARE(ShowAtMap(*fWindow->windowHandle(), TwoColourPicture(kWindowSize)),
                 ExpectedHold());
    }

    void cleanup() {
        fWindow.reset();
        fObserver.reset();
    }

    void theWindowMapsWithThePicture() {
        // Shown, but the program's event loop never turns: whatever the window shows is the
        // server's doing.
        fWindow->show();
        xcb_flush(QtConnection());
        QVERIFY(fObserver->WaitUntilViewable(NativeOf(*fWindow)));
        QCOMPARE(fObserver->ColourAt(NativeOf(*fWindow), kInTop),
                 std::optional<QColor>(kPictureTop));
        QCOMPARE(fObserver->ColourAt(NativeOf(*fWindow), kInBottom),
                 std::optional<QColor>(kPictureBottom));

        // Then the program paints as usual.
        QTRY_COMPARE_WITH_TIMEOUT(fObserver->ColourAt(NativeOf(*fWindow), kInTop),
                                  std::optional<QColor>(kPainted), kDeadlineMs);
    }

    void thePictureIsLetGoOnceTheWindowHasPainted() {
        fWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(fWindow.get(), kDeadlineMs));

        // While the server holds the picture, clearing the window brings it back; once let go,
        // the window keeps what the program painted.
        const auto keepsItsPaint = [&] {
            fWindow->repaint();
            RoundTrip();
            fObserver->ClearToBackground(NativeOf(*fWindow));
            return fObserver->ColourAt(NativeOf(*fWindow), kInBottom) ==
                   std::optional<QColor>(kPainted);
        };
        QTRY_VERIFY_WITH_TIMEOUT(keepsItsPaint(), kDeadlineMs);
    }

    void aPictureOfAnotherSizeIsRefused() {
        const std::unique_ptr<QWidget> window = PaintedWindow();
        for (const QImage &picture : {TwoColourPicture(kWindowSize + QSize(1, 0)),
                                      TwoColourPicture(kWindowSize - QSize(0, 1)), QImage()})
            QCOMPARE(ShowAtMap(*window->windowHandle(), picture), HeldPicture::None);
    }

private:
    std::unique_ptr<Observer> fObserver; // owned, one a test
    std::unique_ptr<QWidget> fWindow;    // owned, one a test
};

int main(int argc, char *argv[]) {
    VirtualDisplay display(!qEnvironmentVariableIsSet(kWithoutSharedMemory));
    TestDisplay = &display;
    if (!display.Name().empty()) {
        qputenv("DISPLAY", QByteArray::fromStdString(display.Name()));
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QApplication application(argc, argv);
    PictureAtMapTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_picture_at_map.moc"
