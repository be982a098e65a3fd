// Times the overview as a user meets it: the real program runs under an Xvfb and a session bus of
// its own on folders of recording sets written here, G and Page Down come through XTest, and a
// poll of the middle pixel of each of the sixteen cells, resting a millisecond between looks,
// tells when a whole page is on screen. Each still carries a flat middle of a colour that names
// its cell and its page's parity, so the next page differs from the last in every cell. Beside
// the overview's memory after paging through the 12 MP sets stands the single view's after
// walking the same sets.
//
//   bench_overview [program]

#include "Child.h"
#include "Figures.h"
#include "FindInPath.h"
#include "Interruption.h"
#include "JpegWriter.h"
#include "KeyedScreen.h"
#include "PictureArea.h"
#include "ProcessMemory.h"
#include "SessionBus.h"
#include "Smoke.h"
#include "TemporaryFolder.h"
#include "XServer.h"

#include <X11/keysym.h>
#include <turbojpeg.h>
#include <xcb/xcb.h>

#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using PictureArea::OverviewPageSize;

// TForm1 puts the picture area here, in window coordinates.
constexpr int kAreaLeft = 8;
constexpr int kAreaTop = 39;
// The single view's probe: a flat block near the still's top-left corner, which it shows.
constexpr int kBlockLeft = 100;
constexpr int kBlockTop = 100;
constexpr int kBlockSize = 64;
constexpr int kColourTolerance = 20;

struct StillSize {
    int width;
    int height;
};
constexpr StillSize kSmall{PictureArea::Width, PictureArea::Height};
constexpr StillSize kLarge{4000, 3000};

const int kSets = SmokeOr(4, 25) * OverviewPageSize;
const int kPages = kSets / OverviewPageSize;
// A long ring, paged from its end: a page must cost the same there as near the head.
const int kLongRingSets = SmokeOr(8, 1563) * OverviewPageSize;
const int kLongRingSteps = kPages - 1;
constexpr auto kPageInterval = 250ms;
// Between two looks at the cells: a poll without rest keeps a processor busy, between this
// program and the X server, that the program measured would otherwise have for its decodes.
constexpr auto kPollRest = 1ms;
constexpr auto kStartDeadline = 30s;
constexpr auto kStepDeadline = 5s;
constexpr auto kRestBeforeMemory = 1s;

// The figures the overview is meant to reach.
constexpr double kGoalEnterSmallMs = 50;
constexpr double kGoalEnterLargeMs = 150;
constexpr double kGoalPageSmallP90Ms = 33;
constexpr double kGoalPageLargeP90Ms = 100;
constexpr double kGoalMemoryOverSingleViewMb = 20;

const char *Met(bool paMet) {
    return paMet ? "yes" : "no";
}

// One colour per cell and page parity: levels 60 apart, no greys (placeholders are grey).
constexpr int kVariants = 2 * OverviewPageSize;
const std::array<Rgb, kVariants> kColours = DistinctColours<kVariants>();

int VariantOf(int paSet) {
    return paSet / OverviewPageSize % 2 * OverviewPageSize + paSet % OverviewPageSize;
}

// --- the sets on disk ---

// A camera-like still: a gradient with a little noise, a flat middle half in the variant's colour
// (the cell's probe) and the same colour in a block near the top-left (the single view's probe).
std::vector<unsigned char> StillPixels(StillSize paSize, Rgb paColour, std::uint32_t paSeed) {
    const auto width = static_cast<std::size_t>(paSize.width);
    std::vector<unsigned char> pixels(width * paSize.height * 3);
    std::uint32_t state = paSeed * 2654435761u + 1;
    const auto flat = [&](int paX, int paY) {
        const bool middle = paX >= paSize.width / 4 && paX < paSize.width * 3 / 4 &&
                            paY >= paSize.height / 4 && paY < paSize.height * 3 / 4;
        const bool block = paX >= kBlockLeft && paX < kBlockLeft + kBlockSize && paY >= kBlockTop &&
                           paY < kBlockTop + kBlockSize;
        return middle || block;
    };
    for (int y = 0; y < paSize.height; ++y) {
        unsigned char *row = pixels.data() + y * width * 3;
        for (int x = 0; x < paSize.width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            if (flat(x, y)) {
                row[x * 3] = static_cast<unsigned char>(paColour.red);
                row[x * 3 + 1] = static_cast<unsigned char>(paColour.green);
                row[x * 3 + 2] = static_cast<unsigned char>(paColour.blue);
                continue;
            }
            const int base[3] = {40 + 160 * x / paSize.width, 60 + 120 * y / paSize.height,
                                 200 - 120 * x / paSize.width};
            for (int channel = 0; channel < 3; ++channel) {
                const int noise = static_cast<int>((state >> (channel * 5)) & 7) - 4;
                row[x * 3 + channel] =
                    static_cast<unsigned char>(std::clamp(base[channel] + noise, 0, 255));
            }
        }
    }
    return pixels;
}

void WriteFile(const std::filesystem::path &paPath, const void *paData, std::size_t paSize) {
    std::ofstream file(paPath, std::ios::binary);
    file.write(static_cast<const char *>(paData), static_cast<std::streamsize>(paSize));
    if (!file)
        throw std::runtime_error("cannot write " + paPath.string());
}

// Writes paSets complete sets into paFolder, each still a file of its own (or, with paLinked, a
// link to the first of its colour: the decode is the same, the disk holds less); the names sort
// in set order. Returns the size of one still on disk.
std::size_t WriteSets(const std::filesystem::path &paFolder, StillSize paSize, int paSets = kSets,
                      bool paLinked = false) {
    std::filesystem::create_directory(paFolder);
    std::vector<std::vector<unsigned char>> stills;
    for (int variant = 0; variant < kVariants; ++variant) {
        CheckInterrupted();
        const std::vector<unsigned char> pixels =
            StillPixels(paSize, kColours[variant], static_cast<std::uint32_t>(variant + 1));
        stills.push_back(JpegBytes(pixels.data(), paSize.width, paSize.height,
                                   std::size_t{3} * static_cast<std::size_t>(paSize.width),
                                   JpegPixels::Rgb));
    }
    for (int set = 0; set < paSets; ++set) {
        CheckInterrupted();
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "page_%05d_1200", set);
        const std::filesystem::path base = paFolder / prefix;
        const std::vector<unsigned char> &still = stills[VariantOf(set)];
        if (paLinked && set >= kVariants) {
            // Set v is the first of variant v.
            char first[32];
            std::snprintf(first, sizeof first, "page_%05d_1200.jpg", VariantOf(set));
            std::filesystem::create_hard_link(paFolder / first, base.string() + ".jpg");
        } else {
            WriteFile(base.string() + ".jpg", still.data(), still.size());
        }
        for (const char *suffix : {".avi", ".xml", ".bmp"})
            WriteFile(base.string() + suffix, "-", 1);
    }
    return stills.front().size();
}

// Median time TurboJPEG takes to decode one still scaled into a cell, as the overview's reader
// asks libjpeg for (the smallest eighth that still covers the cell), on one thread.
double BaselineCellDecodeMs(const std::filesystem::path &paFolder) {
    std::ifstream file(paFolder / "page_00000_1200.jpg", std::ios::binary);
    const std::vector<unsigned char> jpeg((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    tjhandle decoder = tjInitDecompress();
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    tjDecompressHeader3(decoder, jpeg.data(), jpeg.size(), &width, &height, &subsampling,
                        &colourspace);
    int eighths = 1;
    while (eighths < 8 &&
           (TJSCALED(width, (tjscalingfactor{eighths, 8})) < PictureArea::CellWidth ||
            TJSCALED(height, (tjscalingfactor{eighths, 8})) < PictureArea::CellHeight))
        ++eighths;
    const int scaledWidth = TJSCALED(width, (tjscalingfactor{eighths, 8}));
    const int scaledHeight = TJSCALED(height, (tjscalingfactor{eighths, 8}));
    std::vector<unsigned char> pixels(static_cast<std::size_t>(scaledWidth) * scaledHeight * 4);
    std::vector<double> times;
    for (int run = 0; run < 9; ++run) {
        const Clock::time_point start = Clock::now();
        tjDecompress2(decoder, jpeg.data(), jpeg.size(), pixels.data(), scaledWidth, 0,
                      scaledHeight, TJPF_BGRX, 0);
        times.push_back(Milliseconds(Clock::now() - start));
    }
    tjDestroy(decoder);
    return Percentile(times, 0.5);
}

// The middle of each cell, in window coordinates, in reading order.
std::vector<WindowPoint> CellProbes() {
    std::vector<WindowPoint> points;
    for (int cell = 0; cell < OverviewPageSize; ++cell)
        points.push_back({kAreaLeft + cell % PictureArea::OverviewColumns * PictureArea::CellWidth +
                              PictureArea::CellWidth / 2,
                          kAreaTop + cell / PictureArea::OverviewColumns * PictureArea::CellHeight +
                              PictureArea::CellHeight / 2});
    return points;
}
const std::vector<WindowPoint> kCellProbes = CellProbes();
const std::vector<WindowPoint> kSingleProbe = {
    {kAreaLeft + kBlockLeft + kBlockSize / 2, kAreaTop + kBlockTop + kBlockSize / 2}};

// --- runs of the program ---

class Session {
public:
    Session(KeyedScreen &paScreen, const std::string &paProgram, const ChildSetup &paSetup,
            const std::filesystem::path &paFolder)
        : fScreen(paScreen) {
        fScreen.Drain();
        // Each start is the first: no review remembered from the one before.
        fProgram.emplace(paProgram, std::vector<std::string>{"--fresh", paFolder.string()},
                         paSetup);
        const auto mapped = fScreen.WaitForMap(*fProgram, Clock::now() + kStartDeadline);
        if (!mapped)
            throw std::runtime_error("the window did not map");
        fWindow = mapped->second;
        if (!WaitForSingle(0, Clock::now() + kStartDeadline))
            throw std::runtime_error("the first set's still did not show");
        fScreen.Focus(fWindow);
        // The first keys after a start can wait behind work the program does once (the media
        // backend loads after the first paint): to the second set and back, untimed.
        if (!WaitForSingle(1, fScreen.Press(XK_Next) + kStartDeadline) ||
            !WaitForSingle(0, fScreen.Press(XK_Home) + kStartDeadline))
            throw std::runtime_error("the window did not answer Page Down and Home");
    }

    // Polls until the single view shows paSet; when it did, or none by paDeadline.
    std::optional<Clock::time_point> WaitForSingle(int paSet, Clock::time_point paDeadline) {
        while (Clock::now() < paDeadline && fProgram->Alive()) {
            const auto colours = fScreen.Probe(fWindow, kSingleProbe);
            if (colours && Near(colours->front(), kColours[VariantOf(paSet)], kColourTolerance))
                return Clock::now();
        }
        return std::nullopt;
    }

    // Polls until every cell shows page paPage's sets; when they did, or none by paDeadline.
    std::optional<Clock::time_point> WaitForPage(int paPage, Clock::time_point paDeadline) {
        while (Clock::now() < paDeadline && fProgram->Alive()) {
            std::this_thread::sleep_for(kPollRest);
            const auto colours = fScreen.Probe(fWindow, kCellProbes);
            if (!colours)
                continue;
            bool whole = true;
            for (int cell = 0; cell < OverviewPageSize && whole; ++cell)
                whole =
                    Near((*colours)[cell], kColours[VariantOf(paPage * OverviewPageSize + cell)],
                         kColourTolerance);
            if (whole)
                return Clock::now();
        }
        return std::nullopt;
    }

    // The program's resident memory in megabytes at rest.
    double RestingMegabytes() {
        std::this_thread::sleep_for(kRestBeforeMemory);
        return ProcessMemory::ResidentMb(fProgram->Pid());
    }

    KeyedScreen &Server() { return fScreen; }

private:
    KeyedScreen &fScreen;
    std::optional<Child> fProgram;
    xcb_window_t fWindow = 0;
};

std::string SizeText(StillSize paSize) {
    return std::to_string(paSize.width) + "x" + std::to_string(paSize.height);
}

struct OverviewFigures {
    double pageP90Ms;
    double restingMb;
};

// After a rest on the first set, End, and G as soon as the last set's still is on screen: the
// last page's thumbnails are read then, beside the single view's reads around the last set.
double EnterAtOnceMs(const std::string &paProgram, const ChildSetup &paSetup, KeyedScreen &paScreen,
                     const std::filesystem::path &paFolder) {
    Session session(paScreen, paProgram, paSetup, paFolder);
    std::this_thread::sleep_for(kPageInterval);
    if (!session.WaitForSingle(kSets - 1, paScreen.Press(XK_End) + kStepDeadline))
        return kNever;
    const Clock::time_point entered = paScreen.Press(XK_g);
    const auto shown = session.WaitForPage(kPages - 1, entered + kStepDeadline);
    return shown ? Milliseconds(*shown - entered) : kNever;
}

// G from the first set after a rest there, then Page Down through every page.
OverviewFigures Overview(const std::string &paProgram, const ChildSetup &paSetup,
                         KeyedScreen &paScreen, const std::filesystem::path &paFolder,
                         StillSize paSize, double paGoalEnterMs, double paGoalPageMs) {
    const double cellDecodeMs = BaselineCellDecodeMs(paFolder);
    const double atOnceMs = EnterAtOnceMs(paProgram, paSetup, paScreen, paFolder);
    Session session(paScreen, paProgram, paSetup, paFolder);
    std::this_thread::sleep_for(kPageInterval);
    const Clock::time_point entered = paScreen.Press(XK_g);
    const auto shown = session.WaitForPage(0, entered + kStepDeadline);
    const double enterMs = shown ? Milliseconds(*shown - entered) : kNever;
    std::vector<double> steps;
    int missed = 0;
    for (int page = 1; page < kPages; ++page) {
        std::this_thread::sleep_until((shown ? *shown : entered) + kPageInterval * page);
        const Clock::time_point pressed = paScreen.Press(XK_Next);
        const auto full = session.WaitForPage(page, pressed + kStepDeadline);
        steps.push_back(full ? Milliseconds(*full - pressed) : kNever);
        if (!full) {
            ++missed;
            std::fprintf(stderr, "overview %s: page %d did not show whole\n",
                         SizeText(paSize).c_str(), page);
        }
    }
    const double p90 = Percentile(steps, 0.9);
    std::printf("overview size=%s enter_ms=%.1f goal_enter_ms=%.0f enter_met=%s "
                "enter_at_once_ms=%.1f page_median_ms=%.1f page_p90_ms=%.1f goal_page_p90_ms=%.0f "
                "page_met=%s "
                "page_max_ms=%.1f pages=%d missed=%d baseline_cell_decode_ms=%.2f "
                "baseline_page_decode_ms=%.1f\n",
                SizeText(paSize).c_str(), enterMs, paGoalEnterMs, Met(enterMs <= paGoalEnterMs),
                atOnceMs, Percentile(steps, 0.5), p90, paGoalPageMs, Met(p90 <= paGoalPageMs),
                Percentile(steps, 1.0), kPages - 1, missed, cellDecodeMs,
                OverviewPageSize * cellDecodeMs);
    CountMissed(missed);
    std::fflush(stdout);
    return {p90, session.RestingMegabytes()};
}

// G on the long ring, End, then Page Up a page at a time from its last page; figures beside
// paShortP90Ms, the 400-set ring's at the same size.
void LongRing(const std::string &paProgram, const ChildSetup &paSetup, KeyedScreen &paScreen,
              const std::filesystem::path &paFolder, double paShortP90Ms) {
    Session session(paScreen, paProgram, paSetup, paFolder);
    const int last = kLongRingSets / OverviewPageSize - 1;
    const Clock::time_point entered = paScreen.Press(XK_g);
    if (!session.WaitForPage(0, entered + kStartDeadline) ||
        !session.WaitForPage(last, paScreen.Press(XK_End) + kStartDeadline))
        throw std::runtime_error("the long ring's first or last page did not show");
    std::vector<double> steps;
    for (int step = 1; step <= kLongRingSteps; ++step) {
        std::this_thread::sleep_for(kPageInterval);
        const Clock::time_point pressed = paScreen.Press(XK_Prior);
        const auto full = session.WaitForPage(last - step, pressed + kStepDeadline);
        steps.push_back(full ? Milliseconds(*full - pressed) : kNever);
    }
    std::printf("overview ring=%d size=%s from_the_end page_median_ms=%.1f page_p90_ms=%.1f "
                "page_max_ms=%.1f pages=%d ring_%d_page_p90_ms=%.1f\n",
                kLongRingSets, SizeText(kSmall).c_str(), Percentile(steps, 0.5),
                Percentile(steps, 0.9), Percentile(steps, 1.0), kLongRingSteps, kSets,
                paShortP90Ms);
    std::fflush(stdout);
}

// Page Down through every set in the single view, each waited for; the memory at rest after.
double SingleViewWalk(const std::string &paProgram, const ChildSetup &paSetup,
                      KeyedScreen &paScreen, const std::filesystem::path &paFolder) {
    Session session(paScreen, paProgram, paSetup, paFolder);
    for (int set = 1; set < kSets; ++set)
        if (!session.WaitForSingle(set, paScreen.Press(XK_Next) + kStepDeadline))
            throw std::runtime_error("the single view did not show set " + std::to_string(set));
    return session.RestingMegabytes();
}

int Run(const std::string &paProgram) {
    const std::optional<std::string> xvfb = FindInPath("Xvfb");
    if (!xvfb) {
        std::printf("bench_overview: no Xvfb here (package xvfb); nothing measured\n");
        return kSkippedStatus;
    }
    const TemporaryFolder folder;
    const std::filesystem::path small = std::filesystem::path(folder.Path()) / "small";
    const std::filesystem::path large = std::filesystem::path(folder.Path()) / "large";
    std::fprintf(stderr, "writing %d sets of each size in %s\n", kSets, folder.Path().c_str());
    const std::size_t smallBytes = WriteSets(small, kSmall);
    const std::size_t largeBytes = WriteSets(large, kLarge);
    const std::filesystem::path longRing = std::filesystem::path(folder.Path()) / "long";
    WriteSets(longRing, kSmall, kLongRingSets, true);
    std::fprintf(stderr, "stills: %zu bytes at %s, %zu bytes at %s\n", smallBytes,
                 SizeText(kSmall).c_str(), largeBytes, SizeText(kLarge).c_str());

    KeyedScreen screen;
    if (!screen.Start(*xvfb, {XK_Next, XK_Prior, XK_Home, XK_End, XK_g})) {
        std::fprintf(stderr, "bench_overview: Xvfb did not start, or has no G or Page Down\n");
        return 1;
    }
    ChildSetup setup = OnXServer(screen.Display());
    SessionBus bus;
    bus.Start(setup);

    const OverviewFigures smallFigures =
        Overview(paProgram, setup, screen, small, kSmall, kGoalEnterSmallMs, kGoalPageSmallP90Ms);
    const double overviewMb =
        Overview(paProgram, setup, screen, large, kLarge, kGoalEnterLargeMs, kGoalPageLargeP90Ms)
            .restingMb;
    const double singleMb = SingleViewWalk(paProgram, setup, screen, large);
    std::printf("overview memory_mb=%.1f single_view_memory_mb=%.1f over_single_view_mb=%.1f "
                "goal_over_mb=%.0f met=%s sets=%d size=%s\n",
                overviewMb, singleMb, overviewMb - singleMb, kGoalMemoryOverSingleViewMb,
                Met(overviewMb - singleMb <= kGoalMemoryOverSingleViewMb), kSets,
                SizeText(kLarge).c_str());
    std::fflush(stdout);
    LongRing(paProgram, setup, screen, longRing, smallFigures.pageP90Ms);
    return EndStatus();
}

} // namespace

int main(int argc, char **argv) {
    EndWaitsOnSignals();
    try {
        return Run(argc > 1 ? argv[1] : ORVANTA_PROGRAM);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_overview: %s\n", error.what());
        return 1;
    }
}
