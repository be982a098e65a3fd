// Times walking through stills as a user meets it: the real program runs under an Xvfb and a
// session bus of its own on folders of recording sets written here, Page Down comes through XTest,
// and a tight poll of one pixel of the picture area tells which set's still is on screen. Each
// still carries a flat block of a colour of its own set around that pixel, so JPEG noise does not
// hide which set it is. Beside the figures stands a bare TurboJPEG decode of one whole still.
//
//   walk        Page Down every 250 ms, press to the next set's still, at 720x576 and 4000x3000;
//               then with F pressed first, the stills fitted, at 1920x1080 and 4000x3000, and
//               fitted at 4000x3000 with the description panel (I) shown
//   held        38 presses at 30 Hz from the first set: how many sets show (the probe polled a
//               millisecond apart), and press to settled
//   closer      fitted 4000x3000: Z pressed to the still at its own size around the pointer, and
//               pointer moves while Z is held to the detail following
//   first-still spawn to the first set's still, over several starts, against the least Qt Widgets
//               program showing that JPEG in a QLabel started in turn; and spawn to window mapped
//   full        on an Xvfb of 1920x1080 of its own: F11 to the first set's still full screen, the
//               walk there at 1920x1080 (own size) and 4000x3000 (fitted), a held key at 30 Hz,
//               and the memory at rest there and back in the window beside the window's own
//
//   bench_walk [program] [walk|held|closer|first-still|full]   (one part alone; all by default)

#include "Child.h"
#include "Figures.h"
#include "FindInPath.h"
#include "Interruption.h"
#include "JpegWriter.h"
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
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// TForm1 puts the picture area here, in window coordinates; a still is drawn from its top-left.
constexpr int kAreaLeft = 8;
constexpr int kAreaTop = 39;
// The flat block of the set's colour, in still coordinates; the probe reads its middle, away
// from the JPEG blocks along its edges.
constexpr int kBlockLeft = 100;
constexpr int kBlockTop = 100;
constexpr int kBlockSize = 64;
constexpr WindowPoint kProbe{kAreaLeft + kBlockLeft + kBlockSize / 2,
                             kAreaTop + kBlockTop + kBlockSize / 2};
// JPEG moves a flat block's colour by a few levels; the set colours lie 60 levels apart.
constexpr int kColourTolerance = 20;

struct StillSize {
    int width;
    int height;
};
constexpr StillSize kSmall{PictureArea::Width, PictureArea::Height};
constexpr StillSize kLarge{4000, 3000};
constexpr StillSize kHighDefinition{1920, 1080};
// Fitted, a still larger than the area leaves its foot bare here; at its own size it covers it.
constexpr WindowPoint kFitProbe{kAreaLeft + PictureArea::Width / 2,
                                kAreaTop + PictureArea::Height - 8};
// Looking closer puts the pointer's place in the still at the area's middle: over the fitted
// block it shows the block's colour there; elsewhere, the still's gradient.
constexpr WindowPoint kAreaMiddle{kAreaLeft + PictureArea::Width / 2,
                                  kAreaTop + PictureArea::Height / 2};
constexpr WindowPoint kOffBlock{kAreaLeft + 400, kAreaTop + 300};
const int kCloserRuns = SmokeOr(1, 5);

// Full screen: its own server's screen, the goals there.
constexpr char kFullScreenServer[] = "1920x1080x24";
constexpr StillSize kFullScreen{1920, 1080};
constexpr double kGoalFullScreenMs = 100;
// Above the window's own memory at rest, after the walks there.
constexpr double kGoalFullMemoryMb = 80;
// Back in the window, what full screen took is given back but for this much.
constexpr double kGoalLeftMemoryMb = 16;
// F11 there and back this many times more leaves the memory back in the window flat, within this.
const int kFullCycles = SmokeOr(2, 20);
constexpr double kGoalCyclesMemoryMb = 4;
const int kCloserMoves = SmokeOr(3, 20);
constexpr double kGoalCloserMs = 150;

constexpr int kSets = 40;
constexpr int kFullWalkSteps = 30;
const int kWalkSteps = SmokeOr(3, kFullWalkSteps);
constexpr auto kWalkInterval = 250ms;
constexpr int kFullHeldKeys = 38;
const int kHeldKeys = SmokeOr(5, kFullHeldKeys);
constexpr int kHeldHz = 30;
// A held key's sets are looked for a millisecond apart, not in a tight poll: each is meant to
// show for a whole key's interval, and a poll that kept the X server busy without a break would
// take one of a small machine's processors from the program it watches.
constexpr auto kHeldPollInterval = 1ms;
const int kStartRuns = SmokeOr(1, 9);
static_assert(kFullWalkSteps < kSets && kFullHeldKeys < kSets, "every key must lead to a set");

constexpr auto kStartDeadline = 30s;
constexpr auto kStepDeadline = 3s;
constexpr auto kSettleDeadline = 30s;
constexpr auto kRestBeforeMemory = 1s;

// The figures the window is meant to reach.
constexpr double kGoalP90Ms = 16.7;
constexpr double kGoalMaxMs = 33;
constexpr double kGoalSettleMs = 20;
constexpr double kGoalFirstStillRatio = 1.1;

// Each set's block colour: levels 60 apart, no greys (the window's placeholder is grey and white).
const std::array<Rgb, kSets> kSetColours = DistinctColours<kSets>();

std::optional<int> SetOfColour(const Rgb &paColour) {
    for (int set = 0; set < kSets; ++set)
        if (Near(paColour, kSetColours[set], kColourTolerance))
            return set;
    return std::nullopt;
}

// --- the sets on disk ---

// How much fitting scales a still of paSize down; 1 when it fits as it is.
double FitScale(StillSize paSize) {
    return std::min({1.0, double(PictureArea::Width) / paSize.width,
                     double(PictureArea::Height) / paSize.height});
}

// A camera-like still: a smooth gradient with per-pixel noise, and the set's flat block twice:
// where the probe reads it at the still's own size, and where it reads it fitted.
std::vector<unsigned char> StillPixels(StillSize paSize, Rgb paBlock, std::uint32_t paSeed) {
    const auto width = static_cast<std::size_t>(paSize.width);
    std::vector<unsigned char> pixels(width * paSize.height * 3);
    std::uint32_t state = paSeed * 2654435761u + 1;
    for (int y = 0; y < paSize.height; ++y) {
        unsigned char *row = pixels.data() + y * width * 3;
        const int green = 60 + 120 * y / paSize.height;
        for (int x = 0; x < paSize.width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int base[3] = {40 + 160 * x / paSize.width, green, 200 - 120 * x / paSize.width};
            for (int channel = 0; channel < 3; ++channel) {
                const int noise = static_cast<int>((state >> (channel * 5)) & 15) - 8;
                row[x * 3 + channel] =
                    static_cast<unsigned char>(std::clamp(base[channel] + noise, 0, 255));
            }
        }
    }
    const double scale = FitScale(paSize);
    for (const double grow : {1.0, 1 / scale}) {
        const int left = static_cast<int>(kBlockLeft * grow);
        const int top = static_cast<int>(kBlockTop * grow);
        const int size = static_cast<int>(kBlockSize * grow);
        for (int y = top; y < top + size; ++y)
            for (int x = left; x < left + size; ++x) {
                unsigned char *pixel = pixels.data() + (y * width + x) * 3;
                pixel[0] = static_cast<unsigned char>(paBlock.red);
                pixel[1] = static_cast<unsigned char>(paBlock.green);
                pixel[2] = static_cast<unsigned char>(paBlock.blue);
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

// Writes kSets complete sets into paFolder; the names sort in set order.
void WriteSets(const std::filesystem::path &paFolder, StillSize paSize) {
    std::filesystem::create_directory(paFolder);
    for (int set = 0; set < kSets; ++set) {
        CheckInterrupted();
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "walk_%02d_1200", set);
        const std::filesystem::path base = paFolder / prefix;
        const std::vector<unsigned char> pixels =
            StillPixels(paSize, kSetColours[set], static_cast<std::uint32_t>(set + 1));
        const std::vector<unsigned char> jpeg =
            JpegBytes(pixels.data(), paSize.width, paSize.height,
                      std::size_t{3} * static_cast<std::size_t>(paSize.width), JpegPixels::Rgb);
        WriteFile(base.string() + ".jpg", jpeg.data(), jpeg.size());
        // A description as recorders write one, for the walk with its panel shown.
        char description[256];
        const int length = std::snprintf(
            description, sizeof description,
            "<Event camera=\"walk\"><Start>2026-12-16T12:%02d:00</Start><Trigger>plate read"
            "</Trigger><Object>car</Object><Plate>TJ-%03d-L</Plate><Confidence>0.9</Confidence>"
            "</Event>\n",
            set % 60, 100 + set);
        WriteFile(base.string() + ".xml", description, static_cast<std::size_t>(length));
        // The window shows the JPEG; the other two only make the set complete.
        for (const char *suffix : {".avi", ".bmp"})
            WriteFile(base.string() + suffix, "-", 1);
    }
}

// Median time TurboJPEG takes to decode the first set's still whole, into four bytes a pixel.
double BaselineDecodeMs(const std::filesystem::path &paFolder) {
    std::ifstream file(paFolder / "walk_00_1200.jpg", std::ios::binary);
    const std::vector<unsigned char> jpeg((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    tjhandle decoder = tjInitDecompress();
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    tjDecompressHeader3(decoder, jpeg.data(), jpeg.size(), &width, &height, &subsampling,
                        &colourspace);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        const Clock::time_point start = Clock::now();
        tjDecompress2(decoder, jpeg.data(), jpeg.size(), pixels.data(), width, 0, height, TJPF_BGRX,
                      0);
        times.push_back(Milliseconds(Clock::now() - start));
    }
    tjDestroy(decoder);
    return Percentile(times, 0.5);
}

// --- the X server ---

// The benchmark's Xvfb as the walk uses it: windows map, the probe pixel is read and keys are
// typed through XTest.
class Screen {
public:
    bool Start(const std::string &paXvfb, const char *paScreen = XServer::DefaultScreen,
               int paAfter = 0) {
        if (!fServer.Start(paXvfb, paScreen, paAfter))
            return false;
        fPageDown = fServer.FindKey(XK_Next);
        fHome = fServer.FindKey(XK_Home);
        fFit = fServer.FindKey(XK_f);
        fCloser = fServer.FindKey(XK_z);
        fDescribe = fServer.FindKey(XK_i);
        fFullScreen = fServer.FindKey(XK_F11);
        return fPageDown != 0 && fHome != 0 && fFit != 0 && fCloser != 0 && fDescribe != 0 &&
               fFullScreen != 0;
    }

    const std::string &Display() const { return fServer.Display(); }

    void Drain() { fServer.Drain(); }

    // The first top-level window mapped in time, and when; none if paProgram ends first.
    std::optional<std::pair<Clock::time_point, xcb_window_t>> WaitForMap(Child &paProgram) {
        return fServer.WaitForMap(paProgram, Clock::now() + kStartDeadline, CheckInterrupted);
    }

    // The probe pixel of paWindow, at paProbe, none while the window cannot be read.
    std::optional<Rgb> Probe(xcb_window_t paWindow, WindowPoint paProbe = kProbe) {
        CheckInterrupted();
        const Clock::time_point start = Clock::now();
        const auto colours = fServer.Pixels(paWindow, {paProbe});
        ++fProbes;
        fProbeTime += Clock::now() - start;
        if (!colours)
            return std::nullopt;
        return colours->front();
    }

    // The pixel at paPoint of paWindow, none while the window cannot be read.
    std::optional<Rgb> PixelAt(xcb_window_t paWindow, WindowPoint paPoint) {
        const auto colours = fServer.Pixels(paWindow, {paPoint});
        if (!colours)
            return std::nullopt;
        return colours->front();
    }

    long Probes() const { return fProbes; }
    Clock::duration ProbeTime() const { return fProbeTime; }

    // Moves the pointer into paWindow and gives it the keyboard focus, as a click would.
    void Focus(xcb_window_t paWindow) { fServer.Focus(paWindow, kProbe); }

    // Press and release a key; each returns the time of the press.
    Clock::time_point PressPageDown() { return fServer.Press(fPageDown); }
    Clock::time_point PressHome() { return fServer.Press(fHome); }
    Clock::time_point PressFit() { return fServer.Press(fFit); }
    Clock::time_point PressDescribe() { return fServer.Press(fDescribe); }
    Clock::time_point PressFullScreen() { return fServer.Press(fFullScreen); }
    Clock::time_point HoldCloser() { return fServer.KeyDown(fCloser); }
    Clock::time_point LetGoCloser() { return fServer.KeyUp(fCloser); }
    Clock::time_point MovePointer(xcb_window_t paWindow, WindowPoint paPointer) {
        return fServer.MovePointer(paWindow, paPointer);
    }

private:
    XServer fServer; // owned
    xcb_keycode_t fPageDown = 0;
    xcb_keycode_t fHome = 0;
    xcb_keycode_t fFit = 0;
    xcb_keycode_t fCloser = 0;
    xcb_keycode_t fDescribe = 0;
    xcb_keycode_t fFullScreen = 0;
    long fProbes = 0;
    Clock::duration fProbeTime{};
};

// --- runs of the program ---

// The program started on one folder of sets, its window mapped and the first still shown.
struct Session {
    std::optional<Child> program;
    xcb_window_t window = 0;
    WindowPoint probe = kProbe; // where the shown set is read
    double mappedMs = 0;
    double firstStillMs = 0;
    // No picture but the still's came between the unpainted window and the still.
    bool firstFrameHeldStill = false;
};

class Bench {
public:
    Bench(Screen &paServer, std::string paProgram, ChildSetup paSetup)
        : fServer(paServer), fProgram(std::move(paProgram)), fSetup(std::move(paSetup)) {}

    // Spawns the program on paFolder; false if its window or first still did not show in time.
    bool Start(const std::filesystem::path &paFolder, Session &paSession) {
        // Each start is the first: no review remembered from the one before.
        return Start(std::vector<std::string>{"--fresh", paFolder.string()}, paSession);
    }

    // Spawns the program with paArguments; false if its window or first still did not show in
    // time.
    bool Start(const std::vector<std::string> &paArguments, Session &paSession) {
        fServer.Drain();
        const Clock::time_point start = Clock::now();
        paSession.program.emplace(fProgram, paArguments, fSetup);
        const auto mapped = fServer.WaitForMap(*paSession.program);
        if (!mapped) {
            std::fprintf(stderr, "the window did not map\n");
            return false;
        }
        paSession.window = mapped->second;
        paSession.mappedMs = Milliseconds(mapped->first - start);
        const std::optional<Rgb> unpainted = fServer.Probe(paSession.window);
        paSession.firstFrameHeldStill = true;
        // A window that maps with its still in it shows it to the first look.
        if (unpainted && SetOfColour(*unpainted) == 0) {
            paSession.firstStillMs = Milliseconds(Clock::now() - start);
            return true;
        }
        const Clock::time_point deadline = Clock::now() + kStartDeadline;
        while (Clock::now() < deadline && paSession.program->Alive()) {
            const std::optional<Rgb> colour = fServer.Probe(paSession.window);
            if (!colour)
                continue;
            if (SetOfColour(*colour) == 0) {
                paSession.firstStillMs = Milliseconds(Clock::now() - start);
                return true;
            }
            if (unpainted && !Near(*colour, *unpainted, kColourTolerance))
                paSession.firstFrameHeldStill = false;
        }
        std::fprintf(stderr, "the first set's still did not show\n");
        return false;
    }

    // Polls the probe until it shows paSet's colour; every set seen on the way goes to paSeen.
    std::optional<Clock::time_point> WaitForSet(Session &paSession, int paSet,
                                                Clock::time_point paDeadline,
                                                std::vector<bool> *paSeen = nullptr) {
        while (Clock::now() < paDeadline) {
            const std::optional<int> set = ShownSet(paSession);
            if (set && paSeen)
                (*paSeen)[*set] = true;
            if (set == paSet)
                return Clock::now();
            if (!paSession.program->Alive())
                return std::nullopt;
        }
        return std::nullopt;
    }

    std::optional<int> ShownSet(Session &paSession) {
        const std::optional<Rgb> colour = fServer.Probe(paSession.window, paSession.probe);
        return colour ? SetOfColour(*colour) : std::nullopt;
    }

    // Gives the window the focus, then goes to the second set and back to the first, untimed:
    // the first keys after a start can wait behind work the program does once (the media backend
    // loads after the first paint). False if the window does not answer.
    bool Prepare(Session &paSession) {
        fServer.Focus(paSession.window);
        const bool answered = WaitForSet(paSession, 1, fServer.PressPageDown() + kStartDeadline) &&
                              WaitForSet(paSession, 0, fServer.PressHome() + kStartDeadline);
        if (!answered)
            std::fprintf(stderr, "the window did not answer Page Down and Home\n");
        return answered;
    }

    // Presses F and waits until the first set's still shows fitted: its foot leaves the area's
    // bottom edge bare. False if it does not.
    bool Fit(Session &paSession) {
        const std::optional<Rgb> natural = fServer.PixelAt(paSession.window, kFitProbe);
        const Clock::time_point deadline = fServer.PressFit() + kStartDeadline;
        while (Clock::now() < deadline) {
            const std::optional<Rgb> now = fServer.PixelAt(paSession.window, kFitProbe);
            if (natural && now && !Near(*now, *natural, kColourTolerance) &&
                ShownSet(paSession) == 0)
                return true;
            std::this_thread::sleep_for(1ms);
        }
        std::fprintf(stderr, "F did not fit the still\n");
        return false;
    }

    Screen &Server() { return fServer; }

private:
    Screen &fServer;
    std::string fProgram;
    ChildSetup fSetup;
};

std::string SizeText(StillSize paSize) {
    return std::to_string(paSize.width) + "x" + std::to_string(paSize.height);
}

// Page Down every kWalkInterval from the first set, each step's time to paSteps; a step that does
// not show in time counts as never, and to paMissed.
void StepThrough(Bench &paBench, Session &paSession, StillSize paSize, std::vector<double> &paSteps,
                 int &paMissed) {
    int current = 0;
    for (int step = 0; step < kWalkSteps; ++step) {
        const Clock::time_point pressed = paBench.Server().PressPageDown();
        const auto shown = paBench.WaitForSet(paSession, current + 1, pressed + kStepDeadline);
        if (shown) {
            paSteps.push_back(Milliseconds(*shown - pressed));
            if (paSteps.back() > kGoalP90Ms)
                std::fprintf(stderr, "walk %s: step %d took %.1f ms\n", SizeText(paSize).c_str(),
                             step, paSteps.back());
            ++current;
        } else {
            paSteps.push_back(kNever);
            ++paMissed;
            std::fprintf(stderr, "walk %s: step %d did not show set %d\n", SizeText(paSize).c_str(),
                         step, current + 1);
            // Carry on from whatever set is shown now.
            current = paBench.ShownSet(paSession).value_or(current);
        }
        std::this_thread::sleep_until(pressed + kWalkInterval);
    }
}

// Page Down every kWalkInterval; a step that does not show in time counts as never.
// With paPanel, I is pressed first: the description panel follows every step.
void Walk(Bench &paBench, const std::filesystem::path &paFolder, StillSize paSize,
          double paBaselineMs, bool paFit = false, bool paPanel = false) {
    Session session;
    std::vector<double> steps;
    int missed = 0;
    if (paBench.Start(paFolder, session) && paBench.Prepare(session) &&
        (!paFit || paBench.Fit(session))) {
        if (paPanel) {
            paBench.Server().PressDescribe();
            std::this_thread::sleep_for(kWalkInterval);
        }
        StepThrough(paBench, session, paSize, steps, missed);
    } else {
        missed = kWalkSteps;
    }
    CountMissed(missed);
    std::printf("walk%s%s size=%s steps=%d median_ms=%.1f p90_ms=%.1f max_ms=%.1f missed=%d "
                "baseline_decode_ms=%.1f goal_p90_ms=%.1f goal_max_ms=%.0f\n",
                paFit ? " fit" : "", paPanel ? " panel" : "", SizeText(paSize).c_str(), kWalkSteps,
                Percentile(steps, 0.5), Percentile(steps, 0.9), Percentile(steps, 1.0), missed,
                paBaselineMs, kGoalP90Ms, kGoalMaxMs);
    std::fflush(stdout);
}

// Page Down held from the first set: kHeldKeys presses at kHeldHz, the probe polled throughout.
// Returns how many of the sets passed showed; the time from the last press to its set goes to
// paSettleMs, when it showed.
int HoldPageDown(Bench &paBench, Session &paSession, const char *paLabel, double &paSettleMs) {
    std::vector<bool> seen(kSets, false);
    const Clock::time_point first = Clock::now();
    Clock::time_point pressed = first;
    for (int key = 0; key < kHeldKeys; ++key) {
        const Clock::time_point due =
            first + std::chrono::duration_cast<Clock::duration>(key * 1s) / kHeldHz;
        while (Clock::now() < due) {
            if (const std::optional<int> set = paBench.ShownSet(paSession))
                seen[*set] = true;
            // Never past the press that is due: the keys keep their rate.
            std::this_thread::sleep_until(std::min(Clock::now() + kHeldPollInterval, due));
        }
        pressed = paBench.Server().PressPageDown();
    }
    const auto settled = paBench.WaitForSet(paSession, kHeldKeys, pressed + kSettleDeadline, &seen);
    if (settled)
        paSettleMs = Milliseconds(*settled - pressed);
    else
        CountMissed(1);
    std::fprintf(stderr, "%s: sets never seen:", paLabel);
    for (int set = 1; set <= kHeldKeys; ++set)
        if (!seen[set])
            std::fprintf(stderr, " %d", set);
    std::fprintf(stderr, "\n");
    return static_cast<int>(std::count(seen.begin() + 1, seen.begin() + kHeldKeys + 1, true));
}

// Page Down held in the window, with the memory at rest before and after.
void Held(Bench &paBench, const std::filesystem::path &paFolder, StillSize paSize,
          double paBaselineMs, bool paFit = false, bool paPanel = false) {
    Session session;
    int shown = 0;
    double settleMs = kNever;
    double startMegabytes = 0;
    double restMegabytes = 0;
    double peakMegabytes = 0;
    if (paBench.Start(paFolder, session) && paBench.Prepare(session) &&
        (!paFit || paBench.Fit(session))) {
        if (paPanel) {
            paBench.Server().PressDescribe();
            std::this_thread::sleep_for(kWalkInterval);
        }
        startMegabytes = ProcessMemory::ResidentMb(session.program->Pid());
        shown = HoldPageDown(paBench, session,
                             paFit ? "held fit" : (paPanel ? "held panel" : "held"), settleMs);
        // At rest: reads ahead have ended and what they freed has gone back.
        std::this_thread::sleep_for(kRestBeforeMemory);
        restMegabytes = ProcessMemory::ResidentMb(session.program->Pid());
        peakMegabytes = ProcessMemory::StatusMb(session.program->Pid(), "VmHWM").value_or(0);
    } else {
        CountMissed(1);
    }
    std::printf("held%s%s size=%s keys=%d hz=%d shown=%d settle_ms=%.1f baseline_decode_ms=%.1f "
                "goal_shown=%d goal_settle_ms=%.0f\n",
                paFit ? " fit" : "", paPanel ? " panel" : "", SizeText(paSize).c_str(), kHeldKeys,
                kHeldHz, shown, settleMs, paBaselineMs, kHeldKeys, kGoalSettleMs);
    // The baseline is the same program at rest on its first set, before the walk.
    std::printf("memory%s size=%s rss_after_walk_mb=%.1f rss_before_walk_mb=%.1f growth_mb=%.1f "
                "peak_mb=%.1f\n",
                paFit ? " fit" : "", SizeText(paSize).c_str(), restMegabytes, startMegabytes,
                restMegabytes - startMegabytes, peakMegabytes);
    std::fflush(stdout);
}

const char *Met(bool paMet) {
    return paMet ? "yes" : "no";
}

// Where the probe reads the block of a still of paSize full screen: at its own size the still
// stands from the screen's corner (it is as large as the screen, or larger and cut); fitted, it
// stands centred, and its second block, the one made for the window's fit, is read.
WindowPoint FullScreenProbe(StillSize paSize, bool paFit) {
    const double scale = std::min({1.0, double(kFullScreen.width) / paSize.width,
                                   double(kFullScreen.height) / paSize.height});
    if (!paFit || scale == 1.0)
        return {kBlockLeft + kBlockSize / 2, kBlockTop + kBlockSize / 2};
    const double grow = 1 / FitScale(paSize);
    const double left = static_cast<int>(kBlockLeft * grow);
    const double top = static_cast<int>(kBlockTop * grow);
    const double middle = static_cast<int>(kBlockSize * grow) / 2.0;
    const double shownWidth = paSize.width * scale;
    const double shownHeight = paSize.height * scale;
    return {static_cast<int>((kFullScreen.width - shownWidth) / 2 + (left + middle) * scale),
            static_cast<int>((kFullScreen.height - shownHeight) / 2 + (top + middle) * scale)};
}

// F11 to full screen and back kFullCycles times, on paSet: each time until the set shows full
// screen, and back in the window. Returns the cycles that went through.
int Cycle(Bench &paBench, Session &paSession, int paSet, StillSize paSize, bool paFit) {
    Screen &server = paBench.Server();
    const xcb_window_t window = paSession.window;
    int cycles = 0;
    for (int cycle = 0; cycle < kFullCycles; ++cycle) {
        server.Drain();
        const Clock::time_point pressed = server.PressFullScreen();
        const auto mapped = server.WaitForMap(*paSession.program);
        if (!mapped)
            break;
        paSession.window = mapped->second;
        paSession.probe = FullScreenProbe(paSize, paFit);
        const bool shown =
            paBench.WaitForSet(paSession, paSet, pressed + kStartDeadline).has_value();
        server.Focus(paSession.window);
        const Clock::time_point left = server.PressFullScreen();
        paSession.window = window;
        paSession.probe = kProbe;
        if (!shown || !paBench.WaitForSet(paSession, paSet, left + kStartDeadline))
            break;
        ++cycles;
    }
    CountMissed(kFullCycles - cycles);
    return cycles;
}

// On a server of the screen's size: the window rests on the first set; F11 until that set's
// still shows full screen; then, F pressed first when paFit, the walk there, and at the still's
// own size a held key from the first set; the memory at rest there, and back in the window
// after F11.
void Full(Bench &paBench, const std::filesystem::path &paFolder, StillSize paSize,
          double paBaselineMs, bool paFit) {
    Screen &server = paBench.Server();
    Session session;
    double enterMs = kNever;
    std::vector<double> steps;
    int missed = 0;
    int shown = 0;
    double settleMs = kNever;
    double windowMegabytes = 0;
    double fullMegabytes = 0;
    double leftMegabytes = 0;
    int cycles = 0;
    double cycledMegabytes = 0;
    const char *label = paFit ? "full walk fit" : "full walk";
    if (paBench.Start(paFolder, session) && paBench.Prepare(session)) {
        std::this_thread::sleep_for(kRestBeforeMemory);
        windowMegabytes = ProcessMemory::ResidentMb(session.program->Pid());
        server.Drain();
        const Clock::time_point pressed = server.PressFullScreen();
        const auto mapped = server.WaitForMap(*session.program);
        // The same program, looked at in its full-screen window.
        const xcb_window_t window = session.window;
        session.window = mapped ? mapped->second : 0;
        session.probe = FullScreenProbe(paSize, false);
        const auto first = mapped ? paBench.WaitForSet(session, 0, pressed + kStartDeadline)
                                  : std::optional<Clock::time_point>();
        if (first) {
            enterMs = Milliseconds(*first - pressed);
            server.Focus(session.window);
            session.probe = FullScreenProbe(paSize, paFit);
            if (paFit)
                server.PressFit();
            if (!paFit || paBench.WaitForSet(session, 0, Clock::now() + kStartDeadline)) {
                StepThrough(paBench, session, paSize, steps, missed);
                if (!paFit && paBench.WaitForSet(session, 0, server.PressHome() + kStartDeadline))
                    shown = HoldPageDown(paBench, session, "full held", settleMs);
            } else {
                missed = kWalkSteps;
            }
            std::this_thread::sleep_for(kRestBeforeMemory);
            fullMegabytes = ProcessMemory::ResidentMb(session.program->Pid());
            // Back in the window on the set it rests on; fitted, its block stands at the probe.
            const std::optional<int> resting = paBench.ShownSet(session);
            const Clock::time_point left = server.PressFullScreen();
            session.window = window;
            session.probe = kProbe;
            if (resting && paBench.WaitForSet(session, *resting, left + kStartDeadline)) {
                std::this_thread::sleep_for(kRestBeforeMemory);
                leftMegabytes = ProcessMemory::ResidentMb(session.program->Pid());
                cycles = Cycle(paBench, session, *resting, paSize, paFit);
                std::this_thread::sleep_for(kRestBeforeMemory);
                cycledMegabytes = ProcessMemory::ResidentMb(session.program->Pid());
            } else {
                std::fprintf(stderr, "F11 did not come back to the window\n");
                CountMissed(1);
            }
        } else {
            std::fprintf(stderr, "F11 did not show the first set full screen\n");
            missed = kWalkSteps;
        }
    } else {
        missed = kWalkSteps;
    }
    CountMissed(missed + (enterMs == kNever ? 1 : 0));
    const double p90 = Percentile(steps, 0.9);
    const double most = Percentile(steps, 1.0);
    std::printf("full enter size=%s ms=%.1f goal_ms=%.0f met=%s\n", SizeText(paSize).c_str(),
                enterMs, kGoalFullScreenMs, Met(enterMs <= kGoalFullScreenMs));
    std::printf("%s size=%s steps=%d median_ms=%.1f p90_ms=%.1f max_ms=%.1f missed=%d "
                "baseline_decode_ms=%.1f goal_p90_ms=%.1f goal_max_ms=%.0f met=%s\n",
                label, SizeText(paSize).c_str(), kWalkSteps, Percentile(steps, 0.5), p90, most,
                missed, paBaselineMs, kGoalP90Ms, kGoalMaxMs,
                Met(missed == 0 && p90 <= kGoalP90Ms && most <= kGoalMaxMs));
    if (!paFit)
        std::printf("full held size=%s keys=%d hz=%d shown=%d settle_ms=%.1f goal_shown=%d "
                    "met=%s\n",
                    SizeText(paSize).c_str(), kHeldKeys, kHeldHz, shown, settleMs, kHeldKeys,
                    Met(shown == kHeldKeys));
    // The baseline is the same program at rest in the window before F11.
    const double growth = fullMegabytes - windowMegabytes;
    const double kept = leftMegabytes - windowMegabytes;
    std::printf("full memory%s size=%s rss_window_mb=%.1f rss_full_mb=%.1f growth_mb=%.1f "
                "goal_growth_mb=%.0f met=%s rss_left_mb=%.1f left_growth_mb=%.1f "
                "goal_left_growth_mb=%.0f left_met=%s\n",
                paFit ? " fit" : "", SizeText(paSize).c_str(), windowMegabytes, fullMegabytes,
                growth, kGoalFullMemoryMb, Met(fullMegabytes > 0 && growth <= kGoalFullMemoryMb),
                leftMegabytes, kept, kGoalLeftMemoryMb,
                Met(leftMegabytes > 0 && kept <= kGoalLeftMemoryMb));
    const double cycledGrowth = cycledMegabytes - leftMegabytes;
    std::printf("full cycles%s size=%s cycles=%d rss_left_mb=%.1f rss_after_cycles_mb=%.1f "
                "growth_mb=%.1f goal_growth_mb=%.0f met=%s\n",
                paFit ? " fit" : "", SizeText(paSize).c_str(), cycles, leftMegabytes,
                cycledMegabytes, cycledGrowth, kGoalCyclesMemoryMb,
                Met(cycles == kFullCycles && cycledGrowth <= kGoalCyclesMemoryMb));
    std::fflush(stdout);
}

// Polls the pixel at paPoint until paDone holds for its colour; the time it did, or none.
std::optional<Clock::time_point> WaitForPixel(Screen &paServer, Session &paSession,
                                              WindowPoint paPoint,
                                              const std::function<bool(const Rgb &)> &paDone) {
    const Clock::time_point deadline = Clock::now() + kStepDeadline;
    while (Clock::now() < deadline) {
        CheckInterrupted();
        const std::optional<Rgb> colour = paServer.PixelAt(paSession.window, paPoint);
        if (colour && paDone(*colour))
            return Clock::now();
    }
    return std::nullopt;
}

// On the first fitted set: the pointer over its block, Z held until the block's colour fills
// the area's middle; then the pointer moved off the block and back while Z stays held, each
// move timed to the middle changing; then Z let go until the fitted still is back.
void Closer(Bench &paBench, const std::filesystem::path &paFolder, StillSize paSize) {
    Session session;
    std::vector<double> pressed, moves;
    int missed = 0;
    Screen &server = paBench.Server();
    const std::function<bool(const Rgb &)> onBlock = [](const Rgb &paColour) {
        return Near(paColour, kSetColours[0], kColourTolerance);
    };
    const std::function<bool(const Rgb &)> offBlock = [&](const Rgb &paColour) {
        return !onBlock(paColour);
    };
    if (paBench.Start(paFolder, session) && paBench.Prepare(session) && paBench.Fit(session)) {
        for (int run = 0; run < kCloserRuns; ++run) {
            server.MovePointer(session.window, kProbe);
            const Clock::time_point down = server.HoldCloser();
            const auto shown = WaitForPixel(server, session, kAreaMiddle, onBlock);
            pressed.push_back(shown ? Milliseconds(*shown - down) : kNever);
            missed += shown ? 0 : 1;
            for (int move = 0; shown && move < kCloserMoves; ++move) {
                const bool away = move % 2 == 0;
                const Clock::time_point moved =
                    server.MovePointer(session.window, away ? kOffBlock : kProbe);
                const auto followed =
                    WaitForPixel(server, session, kAreaMiddle, away ? offBlock : onBlock);
                moves.push_back(followed ? Milliseconds(*followed - moved) : kNever);
                missed += followed ? 0 : 1;
            }
            server.LetGoCloser();
            WaitForPixel(server, session, kAreaMiddle, offBlock);
            std::this_thread::sleep_for(kWalkInterval);
        }
    } else {
        missed = kCloserRuns;
    }
    CountMissed(missed);
    std::printf("closer size=%s look_closer_ms=%.1f look_closer_max_ms=%.1f runs=%d "
                "move_p90_ms=%.1f move_max_ms=%.1f moves=%zu missed=%d goal_look_closer_ms=%.0f "
                "goal_move_p90_ms=%.1f\n",
                SizeText(paSize).c_str(), Percentile(pressed, 0.5), Percentile(pressed, 1.0),
                kCloserRuns, Percentile(moves, 0.9), Percentile(moves, 1.0), moves.size(), missed,
                kGoalCloserMs, kGoalP90Ms);
    std::fflush(stdout);
}

// Several starts on a folder of sets: spawn to mapped, and spawn to the first set's still; each
// beside a start of the least Qt program that shows that still, and where there is one, of a
// plain Qt window with the real one's kinds of controls and that still, all timed alike.
void FirstStill(Bench &paBench, Bench &paLeast, Bench *paControls,
                const std::filesystem::path &paFolder) {
    const std::vector<std::string> leastArguments{(paFolder / "walk_00_1200.jpg").string(),
                                                  std::to_string(kAreaLeft),
                                                  std::to_string(kAreaTop)};
    std::vector<double> mapped;
    std::vector<double> firstStill;
    std::vector<double> leastStill;
    std::vector<double> controlsStill;
    int heldStill = 0;
    // One unmeasured start of each first, so the programs' files are in the page cache.
    for (int run = -1; run < kStartRuns; ++run) {
        Session session;
        const bool started = paBench.Start(paFolder, session);
        session.program.reset();
        Session least;
        const bool leastStarted = paLeast.Start(leastArguments, least);
        least.program.reset();
        Session controls;
        const bool controlsStarted = paControls && paControls->Start(leastArguments, controls);
        controls.program.reset();
        std::fprintf(stderr,
                     "first-still run %d: mapped %.1f ms, still %.1f ms, least Qt %.1f ms, Qt with "
                     "controls %.1f ms\n",
                     run, started ? session.mappedMs : kNever,
                     started ? session.firstStillMs : kNever,
                     leastStarted ? least.firstStillMs : kNever,
                     controlsStarted ? controls.firstStillMs : kNever);
        if (run >= 0) {
            mapped.push_back(started ? session.mappedMs : kNever);
            firstStill.push_back(started ? session.firstStillMs : kNever);
            leastStill.push_back(leastStarted ? least.firstStillMs : kNever);
            if (paControls)
                controlsStill.push_back(controlsStarted ? controls.firstStillMs : kNever);
            heldStill += started && session.firstFrameHeldStill ? 1 : 0;
            CountMissed((started ? 0 : 1) + (leastStarted ? 0 : 1) +
                        (paControls && !controlsStarted ? 1 : 0));
        }
    }
    const double mappedMs = Percentile(mapped, 0.5);
    const double firstStillMs = Percentile(firstStill, 0.5);
    const double leastMs = Percentile(leastStill, 0.5);
    const double ratio = firstStillMs / leastMs;
    std::printf("first-still ms=%.1f least_qt_ms=%.1f ratio=%.2f goal<=%.1f met=%s "
                "window_mapped_ms=%.1f runs=%d first_frame_held_still=%d/%d\n",
                firstStillMs, leastMs, ratio, kGoalFirstStillRatio,
                ratio <= kGoalFirstStillRatio ? "yes" : "no", mappedMs, kStartRuns, heldStill,
                kStartRuns);
    // What a window with the same kinds of controls pays over the least program: fonts, styles,
    // the accessibility bridge; the floor under the goal for any window with captions.
    if (paControls) {
        const double controlsMs = Percentile(controlsStill, 0.5);
        std::printf("first-still controls_qt_ms=%.1f least_qt_ms=%.1f ratio=%.2f "
                    "orvanta_to_controls=%.2f\n",
                    controlsMs, leastMs, controlsMs / leastMs, firstStillMs / controlsMs);
    }
    std::fflush(stdout);
}

int Run(const std::string &paProgram, const std::string &paPart) {
    const auto runs = [&](const char *paName) { return paPart.empty() || paPart == paName; };
    if (!runs("walk") && !runs("held") && !runs("closer") && !runs("first-still") &&
        !runs("full")) {
        std::fprintf(stderr, "bench_walk: no part %s\n", paPart.c_str());
        return 1;
    }
    const std::optional<std::string> xvfb = FindInPath("Xvfb");
    if (!xvfb) {
        std::printf("bench_walk: no Xvfb here (package xvfb); nothing measured\n");
        return kSkippedStatus;
    }

    const TemporaryFolder folder;
    const std::filesystem::path small = std::filesystem::path(folder.Path()) / "small";
    const std::filesystem::path large = std::filesystem::path(folder.Path()) / "large";
    const std::filesystem::path wide = std::filesystem::path(folder.Path()) / "wide";
    std::fprintf(stderr, "writing %d sets of each size in %s\n", kSets, folder.Path().c_str());
    WriteSets(small, kSmall);
    WriteSets(large, kLarge);
    WriteSets(wide, kHighDefinition);
    const double smallDecodeMs = BaselineDecodeMs(small);
    const double largeDecodeMs = BaselineDecodeMs(large);
    const double wideDecodeMs = BaselineDecodeMs(wide);

    Screen server;
    if (!server.Start(*xvfb)) {
        std::fprintf(stderr, "bench_walk: Xvfb did not start, or has no Page Down key\n");
        return 1;
    }
    ChildSetup setup = OnXServer(server.Display());
    SessionBus bus;
    bus.Start(setup);
    std::fprintf(stderr, "Xvfb %s; session bus: %s\n", server.Display().c_str(), bus.Summary());

    Bench bench(server, paProgram, setup);
    if (runs("walk")) {
        Walk(bench, small, kSmall, smallDecodeMs);
        Walk(bench, large, kLarge, largeDecodeMs);
    }
    if (runs("held"))
        Held(bench, large, kLarge, largeDecodeMs);
    if (runs("walk")) {
        Walk(bench, wide, kHighDefinition, wideDecodeMs, true);
        Walk(bench, large, kLarge, largeDecodeMs, true);
        Walk(bench, large, kLarge, largeDecodeMs, true, true);
    }
    if (runs("held")) {
        Held(bench, large, kLarge, largeDecodeMs, true);
        Held(bench, large, kLarge, largeDecodeMs, true, true);
    }
    if (runs("closer"))
        Closer(bench, large, kLarge);
    if (runs("first-still")) {
        Bench least(server, LEAST_STILL_PROGRAM, setup);
#ifdef CONTROLS_STILL_PROGRAM
        Bench controls(server, CONTROLS_STILL_PROGRAM, setup);
        Bench *withControls = &controls;
#else
        Bench *withControls = nullptr;
#endif
        FirstStill(bench, least, withControls, small);
    }
    if (runs("full")) {
        Screen fullServer;
        if (!fullServer.Start(*xvfb, kFullScreenServer, 1)) {
            std::fprintf(stderr, "bench_walk: the full-screen Xvfb did not start\n");
            return 1;
        }
        ChildSetup fullSetup = setup;
        for (auto &[name, value] : fullSetup.set)
            if (name == "DISPLAY")
                value = fullServer.Display();
        std::fprintf(stderr, "full screen on Xvfb %s\n", fullServer.Display().c_str());
        Bench fullBench(fullServer, paProgram, fullSetup);
        Full(fullBench, wide, kHighDefinition, wideDecodeMs, false);
        Full(fullBench, large, kLarge, largeDecodeMs, true);
    }
    std::fprintf(stderr, "probe: %ld reads of the pixel, %.0f us each on average\n",
                 server.Probes(),
                 1000 * Milliseconds(server.ProbeTime()) / std::max(1L, server.Probes()));
    return EndStatus();
}

} // namespace

int main(int argc, char **argv) {
    EndWaitsOnSignals();
    try {
        return Run(argc > 1 ? argv[1] : ORVANTA_PROGRAM, argc > 2 ? argv[2] : "");
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_walk: %s\n", error.what());
        return 1;
    }
}
