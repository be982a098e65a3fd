#include "EventLoopWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {
// Far beyond any figure the benchmark takes: only a window that stopped answering meets it.
constexpr int WaitLimitMs = 30000;
} // namespace

bool WaitFor(const std::function<bool()> &paDone) {
    QElapsedTimer clock;
    clock.start();
    while (!paDone() && clock.elapsed() < WaitLimitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return paDone();
}
