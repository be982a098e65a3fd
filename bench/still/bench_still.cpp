// Times showing a still through the window (ShowImage, from the call until the pixels are in the
// shown bitmap, also when the read outlasts the window's patience and the still arrives later)
// against the bare work it cannot avoid: for a JPEG, reading the file and decoding it with
// TurboJPEG into the same four bytes per pixel; for a bitmap, reading the file into memory. Each
// figure is the median of the runs, show and bare alternating so that both see the same state of
// the machine. Complete sets draw no frame; the "-framed" lines show incomplete sets, whose frame
// is drawn into the shown bitmap and must not cost a copy of its pixels.
//
// Each line runs in a fresh process with a window of its own: memory that earlier work gave back
// changes what a show costs (the allocator's thresholds follow the largest blocks freed so far),
// and a window that has just started has freed none of the bench's own pictures.
//
// The figures on stdout are the CPU time the process spends, which on a shared machine stays put
// while the wall clock jumps by whole scheduler slices. They include the reading threads, which is
// why nothing may be read ahead during a sample. Each line gives the goal for its ratio, where it
// has one, and whether it is met. The wall-clock medians, the page faults per show (a copy of a
// large still would show as thousands more) and the shows that outlasted the window's patience go
// to stderr.
//
// Its lines come in turn from ColdShows (the cold and kept shows, framed or not), FitShows (the
// fitted ones; "bench_still fit [runs]" runs them alone) and ShowMemory (the peak memory of a
// show); each file says what it times.
//
//   bench_still [runs]
//   bench_still fit [runs]

#include "ColdShows.h"
#include "FitShows.h"
#include "OneHeap.h"
#include "ShowMemory.h"
#include "Smoke.h"
#include "StillWork.h"

#include <QApplication>
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

const int kDefaultRuns = SmokeOr(1, 21);

int RunAll(int paRuns) {
    const std::unique_ptr<QTemporaryDir> folder = BenchFolder();
    QStringList hugeSet;
    const QString ring = WriteRing(*folder, hugeSet);
    bool correct = RunColdShows(paRuns, ring);
    correct &= RunFits(*folder, paRuns);
    PrintShowMemory(hugeSet);
    return correct ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace

int main(int argc, char **argv) {
    // The window's process is set up as the program's own is.
    ShareOneHeap();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    try {
        if (arguments.value(0) == QLatin1String("--show-memory"))
            return MeasureShowMemory(arguments.mid(1));
        if (arguments.value(0) == QLatin1String("--bare-memory"))
            return MeasureBareMemory(arguments.value(1));
        if (arguments.value(0) == QLatin1String("--fit")) {
            const std::size_t still = arguments.value(1).toUInt();
            if (still >= FitStills().size())
                throw std::invalid_argument("no such fitted still");
            return TimeFit(FitStills()[still], arguments.value(2).toInt(), arguments.value(3));
        }
        if (arguments.value(0) == QLatin1String("fit")) {
            const int runs = std::max(1, arguments.value(1, QString::number(kDefaultRuns)).toInt());
            return RunFits(*BenchFolder(), runs) ? EXIT_SUCCESS : EXIT_FAILURE;
        }
        if (arguments.value(0) == QLatin1String("--line")) {
            const std::size_t still = arguments.value(1).toUInt();
            const QString line = arguments.value(2);
            if (still >= Stills().size())
                throw std::invalid_argument("no such still");
            return TimeLine(Stills()[still],
                            line == QLatin1String("kept")     ? Line::Kept
                            : line == QLatin1String("framed") ? Line::Framed
                                                              : Line::Complete,
                            arguments.value(3).toInt(), arguments.value(4));
        }
        const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRuns;
        return RunAll(runs);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_still: %s\n", error.what());
        return EXIT_FAILURE;
    }
}
