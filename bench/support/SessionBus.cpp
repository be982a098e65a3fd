/*
 * Starts a dbus-daemon with its standard output on a pipe, reads the address from it and adds that
 * to the clients' environment. Clients must therefore be started after Start returns.
 */
#include "SessionBus.h"

#include "FindInPath.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <vector>

void SessionBus::Start(ChildSetup &paClients) {
    const std::optional<std::string> daemon = FindInPath("dbus-daemon");
    int pipeEnds[2];
    if (!daemon || ::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return;
    ChildSetup setup;
    // The child's dup2 onto standard output drops O_CLOEXEC, so that copy survives the exec while
    // the pipe's original ends close.
    setup.output = pipeEnds[1];
    setup.endWithBenchmark = true;
    fDaemon.emplace(*daemon, std::vector<std::string>{"--session", "--nofork", "--print-address=1"},
                    setup);
    ::close(pipeEnds[1]);
    // The daemon prints its address once, on one line, when it is ready.
    pollfd readable{pipeEnds[0], POLLIN, 0};
    std::string printed;
    char buffer[512];
    while (printed.find('\n') == std::string::npos && ::poll(&readable, 1, 10000) > 0) {
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        // 0 is end of file: with the parent's write end closed above, a daemon that exits ends the
        // wait early.
        if (got <= 0)
            break;
        printed.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    const std::string address = printed.substr(0, printed.find('\n'));
    if (printed.find('\n') == std::string::npos || address.empty())
        return;
    fOwn = true;
    paClients.set.emplace_back("DBUS_SESSION_BUS_ADDRESS", address);
}

const char *SessionBus::Summary() const {
    return fOwn ? "a dbus-daemon of its own" : "none of its own (no dbus-daemon)";
}
