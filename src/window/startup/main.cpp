#include "CommandLine.h"
#include "ExitSignals.h"
#include "FirstFrame.h"
#include "MediaBackend.h"
#include "OneHeap.h"
#include "ReviewKeeper.h"
#include "StateFolder.h"
#include "TForm1.h"
#include "WindowFont.h"

#include <QApplication>
#include <QDir>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace {
// Without a display Qt aborts with a long platform message; say it in one line instead.
bool DisplayMissing() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return false;
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Read before the application object exists, so that --help and --version need no display. Qt
// reads arguments as UTF-8 on Linux, and so does this.
QStringList Arguments(int argc, char *argv[]) {
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    return arguments;
}

// Qt's image reader loads every image format plugin there is, the SVG one and Qt Svg with it, the
// first time any file is read, and the style reads one, the group box frame, as it paints the
// first frame. The window reads its stills and artwork itself, so the plugins wait until the first
// frame has gone to the server: meanwhile Qt finds no plugin folders, and its built-in PNG reader
// serves the style. Plugins already loaded stay loaded.
class PluginsHeldBack {
public:
    // Effects: Qt looks in no plugin folder until this is destroyed, then in its folders again.
    PluginsHeldBack() : fFolders(QCoreApplication::libraryPaths()) {
        QCoreApplication::setLibraryPaths({});
    }
    ~PluginsHeldBack() { QCoreApplication::setLibraryPaths(fFolders); }
    PluginsHeldBack(const PluginsHeldBack &) = delete;
    PluginsHeldBack &operator=(const PluginsHeldBack &) = delete;

private:
    QStringList fFolders;
};
} // namespace

int main(int argc, char *argv[]) {
    const StartRequest request = ReadCommandLine(Arguments(argc, argv));
    if (request.Exit) {
        std::fputs(request.Output.toLocal8Bit().constData(),
                   request.ExitCode == 0 ? stdout : stderr);
        return request.ExitCode;
    }
    if (DisplayMissing()) {
        std::fputs("orvanta: no display to show the window on (neither DISPLAY nor "
                   "WAYLAND_DISPLAY is set)\n",
                   stderr);
        return EXIT_FAILURE;
    }
    ShareOneHeap();
    StartLoadingFonts();
    QApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVANTA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("orvanta"));
    CloseWindowsOnExitSignals();

    TForm1 Form1;
    // The review of each folder opened is remembered, unless asked to start afresh.
    Form1.Review->UseStateFolder(request.Fresh ? std::string() : StateFolder());
    PrepareMediaAfterFirstPaint(Form1);
    // Opened before the window is shown, so that its first frame already holds the first still;
    // a question or an error box shows the window first and stands over it.
    if (!request.Paths.isEmpty())
        Form1.OpenNamedPaths(request.Paths, QDir::currentPath());
    // The first frame, still and all, then follows the map at once. A start without files shows
    // nothing that waits, and skips it.
    if (!request.Paths.isEmpty() && !Form1.isVisible()) {
        const PluginsHeldBack heldBack;
        PaintBeforeShowing(Form1);
        Form1.show();
    } else {
        Form1.show();
    }
    return application.exec();
}
