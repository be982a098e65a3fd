// Times the storyboard as a user meets it: the real program runs under an Xvfb and a session bus
// of its own on folders of recording sets written here, S and Page Down come through XTest, and a
// poll of one pixel of each of the sixteen cells, resting a millisecond between looks, tells when
// a whole storyboard is on screen. The clips are made here with gst-launch-1.0 from sixteen
// segments of flat colour, one for each cell, a little static noise on them so the frames weigh
// what a camera's do; two colour orders alternate from set to set, so the next storyboard differs
// from the last in every cell, and the stills carry colours no clip has.
//
//   show   from S, the set's still settled in the single view, to all sixteen cells, on a set
//          never shown as a storyboard before (S again goes back), median of five; beside it, the
//          same sixteen frames read in this process by a plain GStreamer pipeline of seeks (for
//          the short H.264 clip, whose key frames lie further apart than the cells, one reading it
//          through from the start), from its creation to the sixteenth frame, each run right after
//          one of the program's, so both meet the same load on a shared machine; for MJPEG and
//          H.264 of 60 s, and for 4 s of full HD H.264 with a key frame every 2 s, where each
//          cell's segment lies between key frames
//   next   Page Down onto a storyboard read ahead, 1.5 s after the last one was whole
//   memory the program's resident memory after that walk through 40 sets, beside a separate run
//          of it walking the same 40 sets in the single view
//
//   bench_storyboard [program]

#include "Child.h"
#include "Figures.h"
#include "FindInPath.h"
#include "Interruption.h"
#include "KeyedScreen.h"
#include "PictureArea.h"
#include "ProcessMemory.h"
#include "SessionBus.h"
#include "Smoke.h"
#include "TemporaryFolder.h"
#include "XServer.h"

#include <X11/keysym.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using PictureArea::CellHeight;
using PictureArea::CellWidth;
using PictureArea::OverviewColumns;

// TForm1 puts the picture area here, in window coordinates.
constexpr int kAreaLeft = 8;
constexpr int kAreaTop = 39;
// The storyboard's cells are the overview's grid.
constexpr int kCells = PictureArea::OverviewPageSize;
// Where a cell is probed, from its top-left: inside a 1280x720 frame fitted into the cell, clear
// of the "Reading…" text in its middle, of the time in its bottom-right corner and of its edges.
constexpr int kProbeRight = 40;
constexpr int kProbeDown = 30;
// The single view's probe, inside the still.
constexpr WindowPoint kStillProbe{kAreaLeft + 300, kAreaTop + 250};
// JPEG, H.264 and the conversions on the way move a flat colour by a few levels; the colours
// lie 60 apart.
constexpr int kColourTolerance = 20;

// The clips: one for each colour order and kind.
struct ClipKind {
    const char *name; // as the figures print it
    int width;
    int height;
    int framesPerSecond;
    // How the frames' colours are coded, as decoders take them at this size: the matrix's red
    // and blue weights, full range or not, and GStreamer's name for it.
    double redWeight;
    double blueWeight;
    bool fullRange;
    const char *colorimetry;
    const char *encoder; // gst-launch-1.0 elements from raw I420 to what avimux takes
    int seconds;
    GstSeekFlags snap; // the baseline's seek: where a frame is sought; none reads it through
    double goalShowMs;
};
const ClipKind kMjpeg{"mjpeg-720x576-60s",
                      720,
                      576,
                      25,
                      0.299, // JPEG codes full-range BT.601
                      0.114,
                      true,
                      "1:4:0:0",
                      "jpegenc quality=85",
                      60,
                      GST_SEEK_FLAG_SNAP_BEFORE, // every frame is a key frame
                      250};
const ClipKind kH264{"h264-1280x720-60s",
                     1280,
                     720,
                     25,
                     0.2126, // BT.709, as decoders take it at this size
                     0.0722,
                     false,
                     "bt709",
                     "openh264enc gop-size=50 bitrate=2000000 ! h264parse", // a key frame every 2 s
                     60,
                     GST_SEEK_FLAG_SNAP_NEAREST,
                     600};
// Its cells a quarter of a second apart, its key frames 2 s: a seek to the nearest key frame would
// show two frames in sixteen cells.
const ClipKind kH264Short{
    "h264-1920x1080-4s",
    1920,
    1080,
    25,
    0.2126,
    0.0722,
    false,
    "bt709",
    "x264enc key-int-max=50 option-string=scenecut=0 bitrate=8000 ! h264parse",
    4,
    GstSeekFlags(0),
    600};
constexpr int kNoiseLevels = 8;

constexpr int kSets = 42;
constexpr int kFullWalkSteps = 40;
static_assert(kFullWalkSteps < kSets, "every Page Down must lead to a set");
const int kWalkSteps = SmokeOr(3, kFullWalkSteps);
// Show runs go to every third set: the one after a storyboard may have been read ahead.
constexpr int kFullShowRuns = 5;
constexpr int kShowSpacing = 3;
static_assert(kFullShowRuns * kShowSpacing < kSets, "every show run needs a set of its own");
const int kShowRuns = SmokeOr(1, kFullShowRuns);
constexpr auto kSettleBeforeShow = 500ms;
// Long enough for the program to have read the next storyboard ahead.
constexpr auto kRestBeforeNext = 1500ms;
constexpr auto kRestBeforeBaseline = 1s;
// Between two looks at the cells: a poll without rest keeps a processor busy, between this
// program and the X server, that the program measured would otherwise have for its decodes.
constexpr auto kPollRest = 1ms;
constexpr auto kStartDeadline = 30s;
constexpr auto kStepDeadline = 5s;
constexpr auto kRestBeforeMemory = 1s;
constexpr GstClockTime kBaselineDeadline = 10 * GST_SECOND;

// The figures the storyboard is meant to reach.
constexpr double kGoalShowRatio = 1.5;
constexpr double kGoalNextP90Ms = 33;
constexpr double kGoalExtraMb = 20;

const char *Met(bool paMet) {
    return paMet ? "yes" : "no";
}

// --- colours ---

// Two colour orders of a clip's segments, then one still colour a set in a ring of kStillColours:
// levels 60 apart, no greys (the cells not read yet are white, their text grey).
constexpr int kOrders = 2;
constexpr int kStillColours = 8;
constexpr int kColourCount = kOrders * kCells + kStillColours;
const std::array<Rgb, kColourCount> kColours = DistinctColours<kColourCount>();

int OrderOf(int paSet) {
    return paSet % kOrders;
}
const Rgb &SegmentColour(int paOrder, int paCell) {
    return kColours[paOrder * kCells + paCell];
}
const Rgb &StillColour(int paSet) {
    return kColours[kOrders * kCells + paSet % kStillColours];
}

// --- the sets on disk ---

void WriteFile(const std::filesystem::path &paPath, const void *paData, std::size_t paSize) {
    std::ofstream file(paPath, std::ios::binary);
    file.write(static_cast<const char *>(paData), static_cast<std::streamsize>(paSize));
    if (!file)
        throw std::runtime_error("cannot write " + paPath.string());
}

// One frame of a segment, I420: its colour with a little noise on the luma that stays from frame
// to frame.
std::vector<unsigned char> SegmentFrame(const ClipKind &paKind, const Rgb &paColour,
                                        std::uint32_t paSeed) {
    const std::size_t lumaSize = static_cast<std::size_t>(paKind.width) * paKind.height;
    const std::size_t chromaSize = lumaSize / 4;
    std::vector<unsigned char> frame(lumaSize + 2 * chromaSize);
    const double luma = paKind.redWeight * paColour.red +
                        (1 - paKind.redWeight - paKind.blueWeight) * paColour.green +
                        paKind.blueWeight * paColour.blue;
    const double blueDifference = (paColour.blue - luma) / (2 * (1 - paKind.blueWeight));
    const double redDifference = (paColour.red - luma) / (2 * (1 - paKind.redWeight));
    const double lumaScale = paKind.fullRange ? 1 : 219.0 / 255;
    const double chromaScale = paKind.fullRange ? 1 : 224.0 / 255;
    const int lumaCode = static_cast<int>((paKind.fullRange ? 0 : 16) + luma * lumaScale + 0.5);
    std::uint32_t state = paSeed * 2654435761u + 1;
    for (std::size_t pixel = 0; pixel < lumaSize; ++pixel) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const int noise = static_cast<int>(state % kNoiseLevels) - kNoiseLevels / 2;
        frame[pixel] = static_cast<unsigned char>(std::clamp(lumaCode + noise, 0, 255));
    }
    const auto chroma = [&](double paDifference) {
        return static_cast<unsigned char>(
            std::clamp(static_cast<int>(std::lround(128 + paDifference * chromaScale)), 0, 255));
    };
    std::fill_n(frame.begin() + static_cast<std::ptrdiff_t>(lumaSize), chromaSize,
                chroma(blueDifference));
    std::fill_n(frame.begin() + static_cast<std::ptrdiff_t>(lumaSize + chromaSize), chromaSize,
                chroma(redDifference));
    return frame;
}

// The making of one clip: gst-launch-1.0 reading its frames from files, one a frame, each a link
// to its segment's.
class ClipMaker {
public:
    // Effects: writes the frames of the clip of paKind in colour order paOrder into paFrames and
    // starts the encoder that makes paClip of them.
    ClipMaker(const ClipKind &paKind, int paOrder, const std::filesystem::path &paFrames,
              std::filesystem::path paClip)
        : fFrames(paFrames), fClip(std::move(paClip)) {
        std::filesystem::create_directory(fFrames);
        const int frames = paKind.seconds * paKind.framesPerSecond;
        for (int cell = 0; cell < kCells; ++cell) {
            CheckInterrupted();
            const std::vector<unsigned char> frame =
                SegmentFrame(paKind, SegmentColour(paOrder, cell),
                             static_cast<std::uint32_t>(paOrder * kCells + cell + 1));
            const std::filesystem::path segment = fFrames / ("segment_" + std::to_string(cell));
            WriteFile(segment, frame.data(), frame.size());
            // Segment k holds frames [k, k + 1) * frames / kCells.
            for (int index = cell * frames / kCells; index < (cell + 1) * frames / kCells; ++index)
                std::filesystem::create_hard_link(segment, fFrames / FrameName(index));
        }
        const std::string command =
            "gst-launch-1.0 -q multifilesrc location='" + (fFrames / "frame_%05d").string() +
            "' index=0 stop-index=" + std::to_string(frames - 1) +
            " ! rawvideoparse format=i420 width=" + std::to_string(paKind.width) +
            " height=" + std::to_string(paKind.height) +
            " framerate=" + std::to_string(paKind.framesPerSecond) +
            "/1 colorimetry=" + paKind.colorimetry + " ! " + paKind.encoder +
            " ! avimux ! filesink location='" + fClip.string() + "' 2>&1";
        fEncoder = ::popen(command.c_str(), "r");
        if (!fEncoder)
            throw std::runtime_error("cannot run gst-launch-1.0");
    }
    ~ClipMaker() {
        if (fEncoder)
            ::pclose(fEncoder);
    }
    ClipMaker(const ClipMaker &) = delete;
    ClipMaker &operator=(const ClipMaker &) = delete;

    // Effects: waits for the encoder and removes the frames; throws if it made no clip.
    void Finish() {
        std::string output;
        char text[256];
        while (std::fgets(text, sizeof text, fEncoder))
            output += text;
        const int status = ::pclose(fEncoder);
        fEncoder = nullptr;
        std::filesystem::remove_all(fFrames);
        std::error_code missing;
        if (status != 0 || std::filesystem::file_size(fClip, missing) == 0 || missing)
            throw std::runtime_error("gst-launch-1.0 did not make " + fClip.string() + ": " +
                                     output);
    }

private:
    static std::string FrameName(int paIndex) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%05d", paIndex);
        return name;
    }

    std::filesystem::path fFrames;
    std::filesystem::path fClip;
    FILE *fEncoder = nullptr; // owned: the encoder's output, its process ended by pclose
};

// Effects: writes a 720x576 JPEG still of one flat colour to paPath through gst-launch-1.0.
void MakeStill(const Rgb &paColour, const std::filesystem::path &paPath) {
    char colour[16];
    std::snprintf(colour, sizeof colour, "0xff%02x%02x%02x", paColour.red, paColour.green,
                  paColour.blue);
    const std::string command =
        std::string("gst-launch-1.0 -q videotestsrc pattern=solid-color num-buffers=1 "
                    "foreground-color=") +
        colour + " ! video/x-raw,width=" + std::to_string(PictureArea::Width) +
        ",height=" + std::to_string(PictureArea::Height) + " ! jpegenc ! filesink location='" +
        paPath.string() + "' >/dev/null 2>&1";
    std::error_code ignored;
    if (std::system(command.c_str()) != 0 || std::filesystem::file_size(paPath, ignored) == 0 ||
        ignored)
        throw std::runtime_error("gst-launch-1.0 did not make " + paPath.string());
}

std::string SetName(int paSet) {
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "story_%03d_1200", paSet);
    return prefix;
}

// Writes kSets complete sets into paFolder, their names sorting in set order: each clip a link
// to paClips' of its order (the program reads each set's own file; the disk holds less), each
// still a link to paStills' of its colour.
void WriteSets(const std::filesystem::path &paFolder,
               const std::vector<std::filesystem::path> &paClips,
               const std::vector<std::filesystem::path> &paStills) {
    std::filesystem::create_directory(paFolder);
    for (int set = 0; set < kSets; ++set) {
        const std::filesystem::path base = paFolder / SetName(set);
        std::filesystem::create_hard_link(paClips[OrderOf(set)], base.string() + ".avi");
        std::filesystem::create_hard_link(paStills[set % kStillColours], base.string() + ".jpg");
        // The window shows the JPEG and the clip; the other two only make the set complete.
        for (const char *suffix : {".xml", ".bmp"})
            WriteFile(base.string() + suffix, "-", 1);
    }
}

// --- the baseline: a plain pipeline of seeks ---

// A clip's frame scaled whole into a cell, its proportions kept.
std::pair<int, int> FittedSize(const ClipKind &paKind) {
    const double scale =
        std::min(double(CellWidth) / paKind.width, double(CellHeight) / paKind.height);
    return {static_cast<int>(paKind.width * scale + 0.5),
            static_cast<int>(paKind.height * scale + 0.5)};
}

struct BaselineRun {
    double ms = kNever;
    int rightFrames = 0; // frames whose middle shows their segment's colour
};

// Whether the middle of paSample, BGRx, shows paColour.
bool ShowsColour(GstSample *paSample, const Rgb &paColour) {
    GstBuffer *buffer = gst_sample_get_buffer(paSample);
    const GstStructure *caps = gst_caps_get_structure(gst_sample_get_caps(paSample), 0);
    int width = 0;
    int height = 0;
    GstMapInfo map;
    if (!buffer || !gst_structure_get_int(caps, "width", &width) ||
        !gst_structure_get_int(caps, "height", &height) ||
        !gst_buffer_map(buffer, &map, GST_MAP_READ))
        return false;
    // Rows of BGRx need no padding.
    const std::size_t offset = (static_cast<std::size_t>(height / 2) * width + width / 2) * 4;
    bool shows = false;
    if (offset + 4 <= map.size)
        shows = Near({map.data[offset + 2], map.data[offset + 1], map.data[offset]}, paColour,
                     kColourTolerance);
    gst_buffer_unmap(buffer, &map);
    return shows;
}

// The sixteen frames of paClip read as the storyboard shows them, by a pipeline of flushing seeks
// to each cell's place or, for a kind without a seek, by reading it through and taking the frames
// the cells' places fall in; timed from its creation to the sixteenth frame.
BaselineRun BaselineStoryboard(const ClipKind &paKind, int paOrder,
                               const std::filesystem::path &paClip) {
    const auto [width, height] = FittedSize(paKind);
    const std::string description =
        "filesrc name=source ! decodebin ! videoconvertscale ! video/x-raw,format=BGRx,width=" +
        std::to_string(width) + ",height=" + std::to_string(height) +
        ",pixel-aspect-ratio=1/1 ! appsink name=sink sync=false";
    BaselineRun run;
    const Clock::time_point start = Clock::now();
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(description.c_str(), &error);
    if (!pipeline || error) {
        std::string text = error ? error->message : "no pipeline";
        g_clear_error(&error);
        if (pipeline)
            gst_object_unref(pipeline);
        throw std::runtime_error("the baseline's pipeline: " + text);
    }
    GstElement *source = gst_bin_get_by_name(GST_BIN(pipeline), "source");
    GstElement *sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    g_object_set(source, "location", paClip.c_str(), nullptr);
    gint64 duration = 0;
    int frames = 0;
    if (gst_element_set_state(pipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE &&
        gst_element_get_state(pipeline, nullptr, nullptr, kBaselineDeadline) ==
            GST_STATE_CHANGE_SUCCESS &&
        gst_element_query_duration(pipeline, GST_FORMAT_TIME, &duration) && duration > 0) {
        const auto flags =
            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT | paKind.snap);
        const bool through = paKind.snap == GstSeekFlags(0);
        if (through &&
            gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
            frames = -1;
        for (int cell = 0; through && frames >= 0 && cell < kCells;) {
            GstSample *sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), kBaselineDeadline);
            if (!sample)
                break;
            const GstBuffer *buffer = gst_sample_get_buffer(sample);
            const gint64 end =
                static_cast<gint64>(GST_BUFFER_PTS(buffer) + GST_BUFFER_DURATION(buffer));
            for (; cell < kCells && duration * (2 * cell + 1) / (2 * kCells) < end; ++cell) {
                ++frames;
                run.rightFrames += ShowsColour(sample, SegmentColour(paOrder, cell)) ? 1 : 0;
            }
            gst_sample_unref(sample);
        }
        for (int cell = 0; !through && cell < kCells; ++cell) {
            const gint64 place = duration * (2 * cell + 1) / (2 * kCells);
            if (!gst_element_seek_simple(pipeline, GST_FORMAT_TIME, flags, place))
                break;
            GstSample *sample =
                gst_app_sink_try_pull_preroll(GST_APP_SINK(sink), kBaselineDeadline);
            if (!sample)
                break;
            ++frames;
            // One pixel looked at: microseconds beside a decode.
            run.rightFrames += ShowsColour(sample, SegmentColour(paOrder, cell)) ? 1 : 0;
            gst_sample_unref(sample);
        }
    }
    if (frames == kCells)
        run.ms = Milliseconds(Clock::now() - start);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(source);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    return run;
}

// One point of each cell, in window coordinates, in reading order.
std::vector<WindowPoint> CellProbes() {
    std::vector<WindowPoint> points;
    for (int cell = 0; cell < kCells; ++cell)
        points.push_back({kAreaLeft + cell % OverviewColumns * CellWidth + kProbeRight,
                          kAreaTop + cell / OverviewColumns * CellHeight + kProbeDown});
    return points;
}
const std::vector<WindowPoint> kCellProbes = CellProbes();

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
        if (!WaitForStill(0, Clock::now() + kStartDeadline))
            throw std::runtime_error("the first set's still did not show");
        fScreen.Focus(fWindow);
        // The first keys after a start can wait behind work the program does once (the media
        // backend loads after the first paint): to the second set and back, untimed.
        if (!WaitForStill(1, fScreen.Press(XK_Next) + kStartDeadline) ||
            !WaitForStill(0, fScreen.Press(XK_Home) + kStartDeadline))
            throw std::runtime_error("the window did not answer Page Down and Home");
    }

    // Polls until the single view shows paSet's still; when it did, or none by paDeadline.
    std::optional<Clock::time_point> WaitForStill(int paSet, Clock::time_point paDeadline) {
        while (Clock::now() < paDeadline && fProgram->Alive()) {
            const auto colours = fScreen.Probe(fWindow, {kStillProbe});
            if (colours && Near(colours->front(), StillColour(paSet), kColourTolerance))
                return Clock::now();
            std::this_thread::sleep_for(kPollRest);
        }
        return std::nullopt;
    }

    // Polls until every cell shows paSet's frame; when they did, or none by paDeadline.
    std::optional<Clock::time_point> WaitForStoryboard(int paSet, Clock::time_point paDeadline) {
        while (Clock::now() < paDeadline && fProgram->Alive()) {
            std::this_thread::sleep_for(kPollRest);
            const auto colours = fScreen.Probe(fWindow, kCellProbes);
            if (!colours)
                continue;
            bool whole = true;
            for (int cell = 0; cell < kCells && whole; ++cell)
                whole =
                    Near((*colours)[cell], SegmentColour(OrderOf(paSet), cell), kColourTolerance);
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

private:
    KeyedScreen &fScreen;
    std::optional<Child> fProgram;
    xcb_window_t fWindow = 0;
};

struct ShowFigures {
    std::vector<double> runs;
    int missed = 0;
    std::vector<BaselineRun> baseline; // one a run, on the same clip
};

// S on every kShowSpacing-th set, reached in the single view and settled there; the storyboard
// left again before the next, and the baseline run on the set's clip while the program rests.
// The first, on the first set, is not timed: it loads the decoders, there and here.
ShowFigures Show(const std::string &paProgram, const ChildSetup &paSetup, KeyedScreen &paScreen,
                 const std::filesystem::path &paFolder, const ClipKind &paKind,
                 const std::vector<std::filesystem::path> &paClips) {
    Session session(paScreen, paProgram, paSetup, paFolder);
    ShowFigures figures;
    int shown = 0;
    for (int run = -1; run < kShowRuns; ++run) {
        const int target = (run + 1) * kShowSpacing;
        for (; shown < target; ++shown)
            if (!session.WaitForStill(shown + 1, paScreen.Press(XK_Next) + kStepDeadline))
                throw std::runtime_error("the single view did not show set " +
                                         std::to_string(shown + 1));
        std::this_thread::sleep_for(kSettleBeforeShow);
        const Clock::time_point pressed = paScreen.Press(XK_s);
        const auto whole = session.WaitForStoryboard(target, pressed + kStepDeadline);
        if (run >= 0) {
            figures.runs.push_back(whole ? Milliseconds(*whole - pressed) : kNever);
            if (!whole) {
                ++figures.missed;
                std::fprintf(stderr, "storyboard %s: set %d's did not show whole\n", paKind.name,
                             target);
            }
        }
        if (!session.WaitForStill(target, paScreen.Press(XK_s) + kStepDeadline))
            throw std::runtime_error("leaving the storyboard did not bring set " +
                                     std::to_string(target) + "'s still back");
        // A read ahead begun before S left the storyboard ends first.
        std::this_thread::sleep_for(kRestBeforeBaseline);
        const BaselineRun baseline =
            BaselineStoryboard(paKind, OrderOf(target), paClips[OrderOf(target)]);
        if (run >= 0)
            figures.baseline.push_back(baseline);
    }
    return figures;
}

struct WalkFigures {
    std::vector<double> steps;
    int missed = 0;
    double restingMb = 0;
};

// S on the first set, then Page Down through kWalkSteps sets, each after a rest on the last
// storyboard whole; the memory at rest after.
WalkFigures StoryboardWalk(const std::string &paProgram, const ChildSetup &paSetup,
                           KeyedScreen &paScreen, const std::filesystem::path &paFolder) {
    Session session(paScreen, paProgram, paSetup, paFolder);
    std::this_thread::sleep_for(kSettleBeforeShow);
    auto whole = session.WaitForStoryboard(0, paScreen.Press(XK_s) + kStartDeadline);
    if (!whole)
        throw std::runtime_error("the first set's storyboard did not show whole");
    WalkFigures figures;
    Clock::time_point last = *whole;
    for (int set = 1; set <= kWalkSteps; ++set) {
        std::this_thread::sleep_until(last + kRestBeforeNext);
        const Clock::time_point pressed = paScreen.Press(XK_Next);
        whole = session.WaitForStoryboard(set, pressed + kStepDeadline);
        figures.steps.push_back(whole ? Milliseconds(*whole - pressed) : kNever);
        if (!whole) {
            ++figures.missed;
            std::fprintf(stderr, "storyboard walk: set %d's did not show whole\n", set);
        }
        last = whole.value_or(Clock::now());
    }
    figures.restingMb = session.RestingMegabytes();
    return figures;
}

// Page Down through the same sets in the single view, each waited for; the memory at rest after.
double SingleViewWalk(const std::string &paProgram, const ChildSetup &paSetup,
                      KeyedScreen &paScreen, const std::filesystem::path &paFolder) {
    Session session(paScreen, paProgram, paSetup, paFolder);
    for (int set = 1; set <= kWalkSteps; ++set)
        if (!session.WaitForStill(set, paScreen.Press(XK_Next) + kStepDeadline))
            throw std::runtime_error("the single view did not show set " + std::to_string(set));
    return session.RestingMegabytes();
}

void PrintShow(const ClipKind &paKind, const ShowFigures &paShow) {
    std::vector<double> baselineMs;
    int rightFrames = 0;
    for (const BaselineRun &run : paShow.baseline) {
        baselineMs.push_back(run.ms);
        rightFrames += run.rightFrames;
    }
    const double showMs = Percentile(paShow.runs, 0.5);
    const double bareMs = Percentile(baselineMs, 0.5);
    const double ratio = showMs / bareMs;
    std::printf("storyboard clip=%s show_ms=%.1f bare_ms=%.1f ratio=%.2f goal_show_ms=%.0f "
                "goal_ratio=%.1f met=%s runs=%d missed=%d show_max_ms=%.1f bare_max_ms=%.1f "
                "bare_frames_right=%d/%d\n",
                paKind.name, showMs, bareMs, ratio, paKind.goalShowMs, kGoalShowRatio,
                Met(showMs <= paKind.goalShowMs && ratio <= kGoalShowRatio), kShowRuns,
                paShow.missed, Percentile(paShow.runs, 1.0), Percentile(baselineMs, 1.0),
                rightFrames, kShowRuns * kCells);
    std::fflush(stdout);
    CountMissed(paShow.missed);
}

int Run(const std::string &paProgram) {
    const std::optional<std::string> xvfb = FindInPath("Xvfb");
    if (!xvfb) {
        std::printf("bench_storyboard: no Xvfb here (package xvfb); nothing measured\n");
        return kSkippedStatus;
    }
    if (!FindInPath("gst-launch-1.0")) {
        std::printf("bench_storyboard: no gst-launch-1.0 here (package gstreamer1.0-tools); "
                    "nothing measured\n");
        return kSkippedStatus;
    }
    const TemporaryFolder folder;
    const std::filesystem::path root(folder.Path());
    const std::filesystem::path made = root / "made";
    std::filesystem::create_directory(made);
    std::fprintf(stderr, "making the clips and stills in %s\n", made.c_str());
    const Clock::time_point making = Clock::now();
    std::vector<std::filesystem::path> stills;
    for (int colour = 0; colour < kStillColours; ++colour) {
        stills.push_back(made / ("still_" + std::to_string(colour) + ".jpg"));
        MakeStill(StillColour(colour), stills.back());
    }
    std::vector<std::filesystem::path> mjpegClips;
    std::vector<std::filesystem::path> h264Clips;
    std::vector<std::filesystem::path> shortClips;
    {
        // Each encoder works on a processor of its own while there is one.
        std::vector<std::unique_ptr<ClipMaker>> makers;
        for (int order = 0; order < kOrders; ++order) {
            mjpegClips.push_back(made / ("mjpeg_" + std::to_string(order) + ".avi"));
            makers.push_back(std::make_unique<ClipMaker>(
                kMjpeg, order, made / ("mjpeg_frames_" + std::to_string(order)),
                mjpegClips.back()));
            h264Clips.push_back(made / ("h264_" + std::to_string(order) + ".avi"));
            makers.push_back(std::make_unique<ClipMaker>(
                kH264, order, made / ("h264_frames_" + std::to_string(order)), h264Clips.back()));
            shortClips.push_back(made / ("short_" + std::to_string(order) + ".avi"));
            makers.push_back(std::make_unique<ClipMaker>(
                kH264Short, order, made / ("short_frames_" + std::to_string(order)),
                shortClips.back()));
        }
        for (const std::unique_ptr<ClipMaker> &maker : makers)
            maker->Finish();
    }
    std::fprintf(stderr,
                 "made in %.1f s: clips of %.1f MB (MJPEG), %.1f MB (H.264) and %.1f MB (short "
                 "H.264)\n",
                 Milliseconds(Clock::now() - making) / 1000,
                 std::filesystem::file_size(mjpegClips.front()) / 1e6,
                 std::filesystem::file_size(h264Clips.front()) / 1e6,
                 std::filesystem::file_size(shortClips.front()) / 1e6);
    const std::filesystem::path mjpegSets = root / "mjpeg";
    const std::filesystem::path h264Sets = root / "h264";
    WriteSets(mjpegSets, mjpegClips, stills);
    WriteSets(h264Sets, h264Clips, stills);
    const std::filesystem::path shortSets = root / "short";
    WriteSets(shortSets, shortClips, stills);

    KeyedScreen screen;
    if (!screen.Start(*xvfb, {XK_Next, XK_Home, XK_s})) {
        std::fprintf(stderr, "bench_storyboard: Xvfb did not start, or lacks a key it needs\n");
        return 1;
    }
    ChildSetup setup = OnXServer(screen.Display());
    SessionBus bus;
    bus.Start(setup);
    std::fprintf(stderr, "Xvfb %s; session bus: %s\n", screen.Display().c_str(), bus.Summary());

    // The program's starts from here on fork beside GStreamer's idle threads: Child execs at once.
    gst_init(nullptr, nullptr);
    PrintShow(kMjpeg, Show(paProgram, setup, screen, mjpegSets, kMjpeg, mjpegClips));
    PrintShow(kH264, Show(paProgram, setup, screen, h264Sets, kH264, h264Clips));
    PrintShow(kH264Short, Show(paProgram, setup, screen, shortSets, kH264Short, shortClips));
    const WalkFigures walk = StoryboardWalk(paProgram, setup, screen, mjpegSets);
    const double singleMb = SingleViewWalk(paProgram, setup, screen, mjpegSets);

    const double nextP90 = Percentile(walk.steps, 0.9);
    std::printf("storyboard next_p90_ms=%.1f goal_ms=%.0f met=%s next_median_ms=%.1f "
                "next_max_ms=%.1f steps=%d missed=%d rest_ms=%lld clip=%s\n",
                nextP90, kGoalNextP90Ms, Met(nextP90 <= kGoalNextP90Ms),
                Percentile(walk.steps, 0.5), Percentile(walk.steps, 1.0), kWalkSteps, walk.missed,
                static_cast<long long>(kRestBeforeNext.count()), kMjpeg.name);
    std::printf("storyboard memory_mb=%.1f single_view_mb=%.1f extra_mb=%.1f goal_extra_mb=%.0f "
                "met=%s sets=%d clip=%s\n",
                walk.restingMb, singleMb, walk.restingMb - singleMb, kGoalExtraMb,
                Met(walk.restingMb - singleMb <= kGoalExtraMb), kWalkSteps, kMjpeg.name);
    std::fflush(stdout);
    CountMissed(walk.missed);
    return EndStatus();
}

} // namespace

int main(int argc, char **argv) {
    EndWaitsOnSignals();
    try {
        return Run(argc > 1 ? argv[1] : ORVANTA_PROGRAM);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_storyboard: %s\n", error.what());
        return 1;
    }
}
