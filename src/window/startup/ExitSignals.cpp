#include "ExitSignals.h"

#include "Dialogs.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
// The pipe from the handlers to the event loop; made once, kept for the program's life.
int Pipe[2] = {-1, -1};

extern "C" void WriteSignal(int paSignal) {
    const int saved = errno;
    const char number = static_cast<char>(paSignal);
    // A full pipe already holds a signal waiting to be read: this one may be dropped.
    [[maybe_unused]] const ssize_t written = ::write(Pipe[1], &number, 1);
    errno = saved;
}

// Closes the windows once no dialog's loop runs: the command that showed the dialog then has
// ended too, and does not go on in a window already closed.
void CloseWindowsOnceNoDialogRuns() {
    if (QtDialogs::IsShowing()) {
        QTimer::singleShot(0, qApp, CloseWindowsOnceNoDialogRuns);
        return;
    }
    QApplication::closeAllWindows();
}
} // namespace

void CloseWindowsOnExitSignals() {
    if (Pipe[0] >= 0 || ::pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(Pipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char numbers[16];
        while (::read(Pipe[0], numbers, sizeof numbers) > 0) {
        }
        QtDialogs::EndAll();
        CloseWindowsOnceNoDialogRuns();
    });
    struct sigaction action = {};
    action.sa_handler = WriteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}
