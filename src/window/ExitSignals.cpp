#include "ExitSignals.h"

#include <QApplication>
#include <QSocketNotifier>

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
} // namespace

void CloseWindowsOnExitSignals() {
    if (Pipe[0] >= 0 || ::pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(Pipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char numbers[16];
        while (::read(Pipe[0], numbers, sizeof numbers) > 0) {
        }
        QApplication::closeAllWindows();
    });
    struct sigaction action = {};
    action.sa_handler = WriteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}
