// Times start-up as a user meets it: from spawning the program to its window mapped on the X
// server, for the real program, a bare Qt window and a plain Qt window with the same kinds of
// controls, started in turn so all meet the same machine. Like a desktop session it has an X
// server and a session bus: it runs an Xvfb and a dbus-daemon of its own when they are installed.
// Without Xvfb all run on Qt's offscreen platform, where no window is mapped, and the time runs to
// the program's first wait for events.
//
//   bench_startup [runs [program baseline controls]]   (runs of each, at least 9; default 11)

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRunDeadline = std::chrono::seconds(30);

double Milliseconds(Clock::duration paDuration) {
    return std::chrono::duration<double, std::milli>(paDuration).count();
}

double Median(std::vector<double> paValues) {
    std::sort(paValues.begin(), paValues.end());
    const std::size_t middle = paValues.size() / 2;
    return paValues.size() % 2 ? paValues[middle] : (paValues[middle - 1] + paValues[middle]) / 2;
}

std::optional<std::string> FindInPath(const std::string &paName) {
    const char *path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + paName;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

// Starts paProgram with the given environment changes; its output goes nowhere.
pid_t Spawn(const std::string &paProgram, const std::vector<std::string> &paArguments,
            const std::vector<std::pair<std::string, std::string>> &paSet,
            const std::vector<std::string> &paUnset) {
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    for (const auto &[name, value] : paSet)
        ::setenv(name.c_str(), value.c_str(), 1);
    for (const std::string &name : paUnset)
        ::unsetenv(name.c_str());
    const int nowhere = ::open("/dev/null", O_RDWR);
    ::dup2(nowhere, STDIN_FILENO);
    ::dup2(nowhere, STDOUT_FILENO);
    ::dup2(nowhere, STDERR_FILENO);
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(paProgram.c_str()));
    for (const std::string &argument : paArguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(paProgram.c_str(), argv.data());
    ::_exit(127);
}

void Stop(pid_t paPid) {
    ::kill(paPid, SIGTERM);
    int status = 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
    while (::waitpid(paPid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            ::kill(paPid, SIGKILL);
            ::waitpid(paPid, &status, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool Exited(pid_t paPid) {
    int status = 0;
    return ::waitpid(paPid, &status, WNOHANG) == paPid;
}

// An X server of the benchmark's own, and a connection that watches the root window.
class XServer {
public:
    ~XServer() {
        if (fConnection)
            xcb_disconnect(fConnection);
        if (fPid > 0)
            Stop(fPid);
    }

    bool Start(const std::string &paXvfb) {
        for (int number = 90; number < 190; ++number) {
            const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            if (::access(lock.c_str(), F_OK) == 0 || ::access(socket.c_str(), F_OK) == 0)
                continue;
            fDisplay = ":" + std::to_string(number);
            break;
        }
        if (fDisplay.empty())
            return false;
        fPid =
            Spawn(paXvfb, {fDisplay, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {}, {});
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(15);
        while (Clock::now() < deadline) {
            xcb_connection_t *connection = xcb_connect(fDisplay.c_str(), nullptr);
            if (!xcb_connection_has_error(connection)) {
                fConnection = connection;
                break;
            }
            xcb_disconnect(connection);
            if (Exited(fPid)) {
                fPid = 0;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!fConnection)
            return false;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(fConnection)).data;
        fRoot = screen->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(fConnection, fRoot, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(fConnection);
        return true;
    }

    const std::string &Display() const { return fDisplay; }

    void Drain() {
        while (xcb_generic_event_t *event = xcb_poll_for_event(fConnection))
            std::free(event);
    }

    // Waits until a top-level window is mapped, or paPid ends, or the deadline passes.
    std::optional<Clock::time_point> WaitForMap(pid_t paPid) {
        const Clock::time_point deadline = Clock::now() + kRunDeadline;
        pollfd watched{xcb_get_file_descriptor(fConnection), POLLIN, 0};
        while (Clock::now() < deadline) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(fConnection)) {
                const bool mapped =
                    (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                    !reinterpret_cast<xcb_map_notify_event_t *>(event)->override_redirect;
                std::free(event);
                if (mapped)
                    return Clock::now();
            }
            if (xcb_connection_has_error(fConnection) || Exited(paPid))
                return std::nullopt;
            ::poll(&watched, 1, 20);
        }
        return std::nullopt;
    }

private:
    pid_t fPid = 0;
    std::string fDisplay;
    xcb_connection_t *fConnection = nullptr;
    xcb_window_t fRoot = 0;
};

// A session bus of the benchmark's own, as every desktop session has one: without it, Qt's
// accessibility bridge spends milliseconds of each start trying to launch one.
class SessionBus {
public:
    ~SessionBus() {
        if (fPid > 0)
            Stop(fPid);
    }

    bool Start(const std::string &paDaemon) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            return false;
        fPid = ::fork();
        if (fPid == 0) {
            ::dup2(pipeEnds[1], STDOUT_FILENO);
            ::close(pipeEnds[0]);
            ::close(pipeEnds[1]);
            const int nowhere = ::open("/dev/null", O_RDWR);
            ::dup2(nowhere, STDIN_FILENO);
            ::dup2(nowhere, STDERR_FILENO);
            ::execl(paDaemon.c_str(), paDaemon.c_str(), "--session", "--nofork",
                    "--print-address=1", static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(pipeEnds[1]);
        // The daemon prints its address once, on one line, when it is ready.
        pollfd readable{pipeEnds[0], POLLIN, 0};
        char buffer[512];
        std::size_t length = 0;
        while (length<sizeof buffer && ::poll(&readable, 1, 10000)> 0) {
            const ssize_t got = ::read(pipeEnds[0], buffer + length, sizeof buffer - length);
            if (got <= 0)
                break;
            length += static_cast<std::size_t>(got);
            if (std::memchr(buffer, '\n', length))
                break;
        }
        ::close(pipeEnds[0]);
        const std::string printed(buffer, length);
        fAddress = printed.substr(0, printed.find('\n'));
        return fPid > 0 && !fAddress.empty() && printed.find('\n') != std::string::npos;
    }

    const std::string &Address() const { return fAddress; }

private:
    pid_t fPid = 0;
    std::string fAddress;
};

// On the offscreen platform: waits until the program's main thread first sleeps in poll, which it
// does once it has shown its window and waits for events.
std::optional<Clock::time_point> WaitForIdle(pid_t paPid) {
    const std::string wchan = "/proc/" + std::to_string(paPid) + "/wchan";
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
        if (Exited(paPid))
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
    const int runs = argc > 1 ? std::max(9, std::atoi(argv[1])) : 11;
    const bool named = argc > 4;
    Program programs[] = {{"orvanta", named ? argv[2] : ORVANTA_PROGRAM, {}},
                          {"baseline", named ? argv[3] : BARE_WINDOW_PROGRAM, {}},
                          {"controls", named ? argv[4] : CONTROLS_WINDOW_PROGRAM, {}}};

    XServer server;
    const std::optional<std::string> xvfb = FindInPath("Xvfb");
    const bool onX = xvfb && server.Start(*xvfb);
    std::vector<std::pair<std::string, std::string>> environment;
    if (onX)
        environment = {{"DISPLAY", server.Display()}, {"QT_QPA_PLATFORM", "xcb"}};
    else
        environment = {{"QT_QPA_PLATFORM", "offscreen"}};
    SessionBus bus;
    const std::optional<std::string> daemon = FindInPath("dbus-daemon");
    const bool ownBus = daemon && bus.Start(*daemon);
    if (ownBus)
        environment.emplace_back("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    std::fprintf(stderr, "platform: %s; session bus: %s\n",
                 onX ? ("Xvfb " + server.Display() + ", spawn to window mapped").c_str()
                     : "offscreen (no Xvfb), spawn to first wait for events",
                 ownBus ? "a dbus-daemon of its own" : "none of its own (no dbus-daemon)");

    // One unmeasured start of each first, so all find their files in the page cache.
    for (int round = -1; round < runs; ++round) {
        for (Program &program : programs) {
            if (onX)
                server.Drain();
            const Clock::time_point start = Clock::now();
            const pid_t pid = Spawn(program.path, {}, environment, {"WAYLAND_DISPLAY"});
            const std::optional<Clock::time_point> ready =
                onX ? server.WaitForMap(pid) : WaitForIdle(pid);
            Stop(pid);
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

    const double orvanta = Median(programs[0].times);
    const double baseline = Median(programs[1].times);
    const double controls = Median(programs[2].times);
    std::printf("startup orvanta_ms=%.1f baseline_ms=%.1f ratio=%.2f\n", orvanta, baseline,
                orvanta / baseline);
    // What the window's kinds of controls alone cost, and the program against them.
    std::printf("startup controls_ms=%.1f baseline_ms=%.1f ratio=%.2f orvanta_to_controls=%.2f\n",
                controls, baseline, controls / baseline, orvanta / controls);
    return 0;
}
