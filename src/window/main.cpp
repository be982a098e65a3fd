/*
 * Starts the program: it ends early without a display, otherwise sets up media and Qt, shows the
 * one window and returns the event loop's exit code.
 */
#include "MediaBackend.h"
#include "TForm1.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {
// Without a display Qt aborts with a long platform message; say it in one line instead.
bool DisplayMissing() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // A platform such as offscreen needs no display; the prefix test also takes names like
    // wayland-egl.
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return false;
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
} // namespace

int main(int argc, char *argv[]) {
    if (DisplayMissing()) {
        std::fputs("orvanta: no display to show the window on (neither DISPLAY nor "
                   "WAYLAND_DISPLAY is set)\n",
                   stderr);
        return EXIT_FAILURE;
    }
    UseMediaBackend();
    QApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVANTA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("orvanta"));

    // Declared after the application, so destroyed before it, as Qt's widgets need.
    TForm1 Form1;
    PrepareMediaAfterFirstPaint(Form1);
    Form1.show();
    return application.exec();
}
