// Times start-up as a user meets it: from spawning the program to its window mapped on the X
// server, for the real program, a bare Qt window and a plain Qt window with the same kinds of
// controls, started in turn so all meet the same machine. Like a desktop session it has an X
// server and a session bus: it runs an Xvfb and a dbus-daemon of its own when they are installed.
// Without Xvfb all run on Qt's offscreen platform, where no window is mapped, and the time runs to
// the program's first wait for events.
//
//   bench_startup [runs [program baseline controls]]   (runs of each, at least 9; default 11)

#include "Figures.h"
#include "FindInPath.h"
#include "SessionBus.h"
#include "Smoke.h"
#include "XServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRunDeadline = std::chrono::seconds(30);

// On the offscreen platform: waits until the program's main thread first sleeps in poll, which it
// does once it has shown its window and waits for events.
std::optional<Clock::time_point> WaitForIdle(Child &paProgram) {
    const std::string wchan = "/proc/" + std::to_string(paProgram.Pid()) + "/wchan";
    const Clock::time_point deadline = Clock::now() + kRunDeadline;
    int pollingReadings = 0;
    while (Clock::now() < deadline) {
        std::ifstream file(wchan);
        std::string where;
        std::getline(file, where);
        // Two readings in a row, so a passing poll on the way does not count.
        pollingReadings = where.find("poll") != std::string::npos ? pollingReadings + 1 : 0;
        if (pollingReadings == 2)
            return Clock::now();
        if (!paProgram.Alive())
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return std::nullopt;
}

struct Program {
    const char *name;
    std::string path;
    std::vector<double> times;
};

} // namespace

int main(int argc, char **argv) {
    const int runs = argc > 1 ? std::max(9, std::atoi(argv[1])) : SmokeOr(1, 11);
    const bool named = argc > 4;
    Program programs[] = {{"orvanta", named ? argv[2] : ORVANTA_PROGRAM, {}},
                          {"baseline", named ? argv[3] : BARE_WINDOW_PROGRAM, {}},
                          {"controls", named ? argv[4] : CONTROLS_WINDOW_PROGRAM, {}}};

    XServer server;
    const std::optional<std::string> xvfb = FindInPath("Xvfb");
    const bool onX = xvfb && server.Start(*xvfb);
    // Nothing but the environment between fork and exec, as that path is timed.
    ChildSetup setup;
    if (onX)
        setup.set = {{"DISPLAY", server.Display()}, {"QT_QPA_PLATFORM", "xcb"}};
    else
        setup.set = {{"QT_QPA_PLATFORM", "offscreen"}};
    setup.unset = {"WAYLAND_DISPLAY"};
    SessionBus bus;
    bus.Start(setup);
    std::fprintf(stderr, "platform: %s; session bus: %s\n",
                 onX ? ("Xvfb " + server.Display() + ", spawn to window mapped").c_str()
                     : "offscreen (no Xvfb), spawn to first wait for events",
                 bus.Summary());

    // One unmeasured start of each first, so all find their files in the page cache.
    for (int round = -1; round < runs; ++round) {
        for (Program &program : programs) {
            if (onX)
                server.Drain();
            const Clock::time_point start = Clock::now();
            Child child(program.path, {}, setup);
            std::optional<Clock::time_point> ready;
            if (!onX)
                ready = WaitForIdle(child);
            else if (const auto mapped = server.WaitForMap(child, Clock::now() + kRunDeadline))
                ready = mapped->first;
            child.Stop();
            if (!ready) {
                std::fprintf(stderr, "%s did not show its window\n", program.name);
                return 1;
            }
            const double milliseconds = Milliseconds(*ready - start);
            std::fprintf(stderr, "%s run %d: %.1f ms\n", program.name, round, milliseconds);
            if (round >= 0)
                program.times.push_back(milliseconds);
        }
    }

    const double orvanta = Percentile(programs[0].times, 0.5);
    const double baseline = Percentile(programs[1].times, 0.5);
    const double controls = Percentile(programs[2].times, 0.5);
    std::printf("startup orvanta_ms=%.1f baseline_ms=%.1f ratio=%.2f\n", orvanta, baseline,
                orvanta / baseline);
    // What the window's kinds of controls alone cost, and the program against them.
    std::printf("startup controls_ms=%.1f baseline_ms=%.1f ratio=%.2f orvanta_to_controls=%.2f\n",
                controls, baseline, controls / baseline, orvanta / controls);
    return 0;
}
