// Times the window on a folder of a great many recordings, as a user meets it: the real program
// runs under an Xvfb and a session bus of its own, and a poll of one pixel of the picture area
// tells when the first set's still is on screen. Beside it stands `find DIR -maxdepth 1 -type f |
// LC_ALL=C sort` on the same folder plus the window's own start on a folder of ten sets; memory is
// the window's resident set once the still shows, beside the same on ten sets.
//
//   bench_scale [program]
//
// Each folder of N files holds N/4 complete sets under the temporary folder, removed afterwards.

#include "Child.h"
#include "Figures.h"
#include "FindInPath.h"
#include "Interruption.h"
#include "JpegWriter.h"
#include "PictureArea.h"
#include "ProcessMemory.h"
#include "SessionBus.h"
#include "Smoke.h"
#include "XServer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// TForm1 puts the picture area here, in window coordinates; the still fills it.
constexpr int kAreaLeft = 8;
constexpr int kAreaTop = 39;
constexpr WindowPoint kProbe{kAreaLeft + PictureArea::Width / 2,
                             kAreaTop + PictureArea::Height / 2};
// The first still's flat colour: no grey, so the window's placeholder never passes for it.
constexpr Rgb kStillColour{200, 40, 120};
constexpr int kColourTolerance = 20;

constexpr int kSmallSets = 10;
const std::vector<int> kSizes = SmokeOr<std::vector<int>>({400, 800}, {100000, 1000000});
// Fewer starts where each costs seconds.
const int kRunsBelowMillion = SmokeOr(1, 5);
constexpr int kRunsAtMillion = 3;
const int kSmallRuns = SmokeOr(1, 5);
const int kFindRuns = SmokeOr(1, 5);
constexpr auto kDeadline = 60s;

constexpr double kGoalRatio = 1.0;
constexpr double kGoalBytesPerFile = 200;
constexpr double kGoalGrowth = 11;

// The first set's still: a 720x576 JPEG of one flat colour.
std::vector<unsigned char> FlatStill() {
    std::vector<unsigned char> pixels(std::size_t{PictureArea::Width} * PictureArea::Height * 3);
    for (std::size_t index = 0; index < pixels.size(); index += 3) {
        pixels[index] = static_cast<unsigned char>(kStillColour.red);
        pixels[index + 1] = static_cast<unsigned char>(kStillColour.green);
        pixels[index + 2] = static_cast<unsigned char>(kStillColour.blue);
    }
    return JpegBytes(pixels.data(), PictureArea::Width, PictureArea::Height,
                     std::size_t{3} * PictureArea::Width, JpegPixels::Rgb);
}

// A folder of paFiles / 4 complete sets; only the first set's still has content. The prefix runs
// to the second underscore, so each number is a set of its own. Made relative
// to the open folder, so a million files cost a million openat and close calls and nothing more.
class SetsFolder {
public:
    SetsFolder(const std::filesystem::path &paPath, int paFiles,
               const std::vector<unsigned char> &paStill)
        : fPath(paPath) {
        std::filesystem::create_directories(fPath);
        const int folder = ::open(fPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            throw std::runtime_error("cannot open " + fPath.string() + ": " + std::strerror(errno));
        static const char *const endings[] = {".avi", ".xml", ".bmp", ".jpg"};
        for (int file = 0; file < paFiles; ++file) {
            if (file % 40000 == 0)
                CheckInterrupted();
            char name[32];
            std::snprintf(name, sizeof name, "name_%07d_set%s", file / 4, endings[file % 4]);
            const int descriptor =
                ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            const bool written =
                descriptor >= 0 &&
                (file != 3 || ::write(descriptor, paStill.data(), paStill.size()) ==
                                  static_cast<ssize_t>(paStill.size()));
            if (descriptor >= 0)
                ::close(descriptor);
            if (!written) {
                ::close(folder);
                throw std::runtime_error("cannot make " + fPath.string() + "/" + name);
            }
        }
        ::close(folder);
    }
    ~SetsFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(fPath, ignored);
    }
    SetsFolder(const SetsFolder &) = delete;
    SetsFolder &operator=(const SetsFolder &) = delete;

    const std::filesystem::path &Path() const { return fPath; }

private:
    std::filesystem::path fPath;
};

// One start of the window: spawn to the first still, and its resident memory then.
struct Start {
    double firstStillMs = kNever;
    double residentMegabytes = 0;
};

class Window {
public:
    Window(XServer &paServer, std::string paProgram, ChildSetup paSetup)
        : fServer(paServer), fProgram(std::move(paProgram)), fSetup(std::move(paSetup)) {}

    // Spawns the program on paFolder and polls until the still shows; none if it does not in
    // kDeadline. The program is stopped before this returns.
    std::optional<Start> Open(const std::filesystem::path &paFolder) {
        fServer.Drain();
        const Clock::time_point start = Clock::now();
        const Clock::time_point deadline = start + kDeadline;
        // Each start is the first: no review remembered from the one before.
        Child program(fProgram, {"--fresh", paFolder.string()}, fSetup);
        const auto mapped = fServer.WaitForMap(program, deadline, CheckInterrupted);
        if (!mapped) {
            std::fprintf(stderr, "bench_scale: the window did not map on %s\n", paFolder.c_str());
            return std::nullopt;
        }
        std::optional<Rgb> last;
        while (Clock::now() < deadline && program.Alive()) {
            CheckInterrupted();
            const auto colours = fServer.Pixels(mapped->second, {kProbe});
            if (colours)
                last = colours->front();
            if (colours && Near(colours->front(), kStillColour, kColourTolerance)) {
                const Clock::time_point shown = Clock::now();
                return Start{Milliseconds(shown - start), ProcessMemory::ResidentMb(program.Pid())};
            }
        }
        std::fprintf(stderr,
                     "bench_scale: the first still did not show within %lld s on %s (%s, last "
                     "colour %d,%d,%d)\n",
                     static_cast<long long>(kDeadline.count()), paFolder.c_str(),
                     program.Alive() ? "running" : "ended", last ? last->red : -1,
                     last ? last->green : -1, last ? last->blue : -1);
        return std::nullopt;
    }

    // One unmeasured start, then paRuns measured: the medians; none if any start failed.
    std::optional<Start> Median(const std::filesystem::path &paFolder, int paRuns) {
        std::vector<double> times;
        std::vector<double> memory;
        for (int run = -1; run < paRuns; ++run) {
            const std::optional<Start> opened = Open(paFolder);
            if (!opened)
                return std::nullopt;
            std::fprintf(stderr, "  window run %d: %.1f ms, %.1f MB\n", run, opened->firstStillMs,
                         opened->residentMegabytes);
            if (run >= 0) {
                times.push_back(opened->firstStillMs);
                memory.push_back(opened->residentMegabytes);
            }
        }
        return Start{Percentile(times, 0.5), Percentile(memory, 0.5)};
    }

private:
    XServer &fServer;
    std::string fProgram;
    ChildSetup fSetup;
};

// Median time of `find | sort` on paFolder after one unmeasured run; none past kDeadline.
std::optional<double> FindSortMs(const std::filesystem::path &paFolder) {
    std::vector<double> times;
    for (int run = -1; run < kFindRuns; ++run) {
        const Clock::time_point start = Clock::now();
        Child shell("/bin/sh",
                    {"-c", "find \"$0\" -maxdepth 1 -type f | LC_ALL=C sort", paFolder.string()});
        while (shell.Alive()) {
            CheckInterrupted();
            if (Clock::now() > start + kDeadline) {
                std::fprintf(stderr, "bench_scale: find | sort did not end in time\n");
                return std::nullopt;
            }
            std::this_thread::sleep_for(100us);
        }
        if (run >= 0)
            times.push_back(Milliseconds(Clock::now() - start));
    }
    return Percentile(times, 0.5);
}

const char *Verdict(bool paMet) {
    return paMet ? "met" : "NOT met";
}

struct Scale {
    int files = 0;
    Start window;
};

int Run(const std::string &paProgram) {
    const std::optional<std::string> xvfb = FindInPath("Xvfb");
    if (!xvfb) {
        std::printf("bench_scale: no Xvfb here (package xvfb); nothing measured\n");
        return kSkippedStatus;
    }
    XServer server;
    if (!server.Start(*xvfb)) {
        std::fprintf(stderr, "bench_scale: Xvfb did not start\n");
        return 1;
    }
    ChildSetup setup = OnXServer(server.Display());
    SessionBus bus;
    bus.Start(setup);
    std::fprintf(stderr, "Xvfb %s; session bus: %s\n", server.Display().c_str(), bus.Summary());
    Window window(server, paProgram, setup);

    std::string under = (std::filesystem::temp_directory_path() / "orvanta-bench-scale-XXXXXX");
    if (::mkdtemp(under.data()) == nullptr)
        throw std::runtime_error("cannot make a folder in the temporary folder");
    const SetsFolder root(under, 0, {});
    const std::vector<unsigned char> still = FlatStill();

    std::optional<Start> small;
    {
        const SetsFolder folder(root.Path() / "small", kSmallSets * 4, still);
        small = window.Median(folder.Path(), kSmallRuns);
    }
    if (!small)
        return 1;
    std::fprintf(stderr, "ten sets: %.1f ms, %.1f MB\n", small->firstStillMs,
                 small->residentMegabytes);

    std::vector<Scale> scales;
    for (const int files : kSizes) {
        std::fprintf(stderr, "making %d files\n", files);
        const SetsFolder folder(root.Path() / ("files-" + std::to_string(files)), files, still);
        const std::optional<Start> opened =
            window.Median(folder.Path(), files >= 1000000 ? kRunsAtMillion : kRunsBelowMillion);
        const std::optional<double> findMs = opened ? FindSortMs(folder.Path()) : std::nullopt;
        if (!opened || !findMs) {
            std::printf("scale files=%d not measured\n", files);
            std::fflush(stdout);
            break;
        }
        const double baselineMs = *findMs + small->firstStillMs;
        const double ratio = opened->firstStillMs / baselineMs;
        const double bytesPerFile =
            (opened->residentMegabytes - small->residentMegabytes) * 1024 * 1024 / files;
        std::printf("scale files=%d window_first_ms=%.1f baseline_ms=%.1f ratio=%.2f "
                    "window_rss_mb=%.1f small_rss_mb=%.1f\n",
                    files, opened->firstStillMs, baselineMs, ratio, opened->residentMegabytes,
                    small->residentMegabytes);
        std::printf("scale files=%d find_sort_ms=%.1f small_first_ms=%.1f ratio=%.2f goal<=%.1f "
                    "%s\n",
                    files, *findMs, small->firstStillMs, ratio, kGoalRatio,
                    Verdict(ratio <= kGoalRatio));
        std::printf("scale files=%d bytes_per_file=%.1f goal<=%.0f %s\n", files, bytesPerFile,
                    kGoalBytesPerFile, Verdict(bytesPerFile <= kGoalBytesPerFile));
        std::fflush(stdout);
        scales.push_back({files, *opened});
    }
    if (scales.size() < 2)
        return 1;
    // Memory grows by what the files cost above the window on ten sets.
    const Scale &low = scales.front();
    const Scale &high = scales.back();
    const double timeGrowth = high.window.firstStillMs / low.window.firstStillMs;
    const double memoryGrowth = (high.window.residentMegabytes - small->residentMegabytes) /
                                (low.window.residentMegabytes - small->residentMegabytes);
    std::printf("growth files=%d/%d time=%.2f goal<=%.0f %s memory_above_small=%.2f goal<=%.0f "
                "%s rss=%.2f\n",
                high.files, low.files, timeGrowth, kGoalGrowth, Verdict(timeGrowth <= kGoalGrowth),
                memoryGrowth, kGoalGrowth, Verdict(memoryGrowth <= kGoalGrowth),
                high.window.residentMegabytes / low.window.residentMegabytes);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    EndWaitsOnSignals();
    try {
        return Run(argc > 1 ? argv[1] : ORVANTA_PROGRAM);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_scale: %s\n", error.what());
        return 1;
    }
}
