#include "Interruption.h"

#include <csignal>
#include <stdexcept>

#include <signal.h>

namespace {
volatile std::sig_atomic_t gInterrupted = 0;
} // namespace

void EndWaitsOnSignals() {
    struct sigaction interrupt {};
    interrupt.sa_handler = [](int) { gInterrupted = 1; };
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &interrupt, nullptr);
    // Caught, not ignored: exec gives a caught signal its default action back, so the children
    // get it.
    struct sigaction brokenPipe {};
    brokenPipe.sa_handler = [](int) {};
    ::sigaction(SIGPIPE, &brokenPipe, nullptr);
}

void CheckInterrupted() {
    if (gInterrupted)
        throw std::runtime_error("interrupted");
}
