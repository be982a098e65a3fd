/*
 * Measures memory in separate processes, so one clip's use does not show in another's figures. The
 * parent makes the clips, finds a display and starts this same program again through RunWindow;
 * that child, in RunClipPeakChild, plays the clip and prints lines which the parent parses. The
 * two sides are tied by the text of those lines, so a change to one format needs the same change
 * in the other. For gst-launch and mpv, which print no such figures, RunChild reads the peak from
 * outside while they run.
 */
#include "ClipPeakFigures.h"

#include "ClipStage.h"
#include "EventLoopWait.h"

#include "ActionButton.h"
#include "Child.h"
#include "ClipKeys.h"
#include "FindInPath.h"
#include "MediaBackend.h"
#include "Notebook.h"
#include "PictureArea.h"
#include "PlayedClip.h"
#include "ProcessMemory.h"
#include "ScriptedDialogs.h"
#include "Smoke.h"
#include "TForm1.h"
#include "TestCard.h"
#include "XServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr QSize LargeSize(7680, 4320);
const int LargeFrames = SmokeOr(13, 50); // 2 s
// Must not be below LargeSettledPlay, whose reading PrintLarge takes by index. With 2 plays the
// growth is the last reading less itself, so 0.
const int LargePlays = SmokeOr(2, 10);
// Has to fall inside the clip for Esc to cut it short: 1000 ms of 2 s, or in a smoke run 200 ms of
// 13 / 25 = 0.52 s.
const qint64 LargeEscAtMs = SmokeOr(200, 1000);
// Growth is read from after this play, once whatever is made once has been made.
constexpr int LargeSettledPlay = 2;
constexpr double LargeGrowthGoalMb = 20;
constexpr double LargePeakGoalMb = 600;

constexpr QSize EverydaySize(1920, 1080);
const int EverydayFrames = SmokeOr(25, 225); // 9 s
constexpr double EverydayClosedGoalMb = 20;

constexpr int Rate = 25;
// Far beyond any play: only a child that stopped answering meets it.
constexpr int ChildDeadlineMs = 120000;
// How often a baseline's peak is read while it runs.
constexpr int PeakPollMs = 10;

const char *Met(bool paMet) {
    return paMet ? "met=yes" : "met=no";
}

// Effects: turns the event loop for paMs, so what the window posts to itself is done.
void Settle(int paMs) {
    // Runs for the full time, unlike WaitFor, which returns as soon as its condition holds.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < paMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

// A child's figures, its standard output read whole once it has ended.
struct ChildRun {
    // Stays false when the output file could not be made or the deadline passed. The exit code is
    // not kept, so RunWindow also counts the play lines.
    bool Ended = false;
    double PeakMb = 0; // read from /proc while it ran
    QByteArray Output;
};

ChildRun RunChild(const std::string &paProgram, const std::vector<std::string> &paArguments,
                  const std::string &paDisplay) {
    ChildRun run;
    char name[] = "/tmp/orvanta-peak-XXXXXX";
    // A file, not a pipe, takes the output: a pipe could fill and block the child, as nothing is
    // read until it has ended. The name is removed at once and the open descriptor keeps the data.
    const int output = ::mkstemp(name);
    if (output < 0)
        return run;
    ::unlink(name);
    {
        ChildSetup setup = OnXServer(paDisplay);
        setup.output = output;
        Child child(paProgram, paArguments, setup);
        QElapsedTimer clock;
        clock.start();
        // VmHWM is the kernel's own high-water mark, so a peak between two polls is still seen at
        // the next one. It is gone once the process ends, which is why it is polled and the
        // largest value kept.
        while (child.Alive() && clock.elapsed() < ChildDeadlineMs) {
            if (const auto peak = ProcessMemory::StatusMb(child.Pid(), "VmHWM"))
                run.PeakMb = std::max(run.PeakMb, *peak);
            ::usleep(PeakPollMs * 1000);
        }
        // Read while child still exists; the end of this block destroys it before the output is
        // read.
        run.Ended = !child.Alive();
    }
    QFile file;
    if (file.open(output, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // The child writes through the same open file, which leaves the shared position at the
        // end; without this the read would start there and find nothing.
        file.seek(0);
        run.Output = file.readAll();
    } else {
        ::close(output);
    }
    return run;
}

// The child's lines: "rest_mb=R", then "play=N peak_mb=P closed_mb=C" for each play.
struct WindowFigures {
    double RestMb = 0;
    std::vector<double> PeakMb;
    std::vector<double> ClosedMb;
};

std::optional<WindowFigures> RunWindow(const QString &paClip, int paPlays, qint64 paEscAtMs,
                                       const std::string &paDisplay) {
    // The child is this very program, and main hands what follows --peak-child to
    // RunClipPeakChild.
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const ChildRun run = RunChild(
        self,
        {"--peak-child", paClip.toStdString(), std::to_string(paPlays), std::to_string(paEscAtMs)},
        paDisplay);
    WindowFigures figures;
    for (const QByteArray &line : run.Output.split('\n')) {
        double rest = 0;
        int play = 0;
        double peak = 0;
        double closed = 0;
        // Other lines match neither pattern and are passed over: "play 3 did not end" has no "="
        // after "play". A play line must yield all three numbers to count.
        if (std::sscanf(line.constData(), "rest_mb=%lf", &rest) == 1)
            figures.RestMb = rest;
        else if (std::sscanf(line.constData(), "play=%d peak_mb=%lf closed_mb=%lf", &play, &peak,
                             &closed) == 3) {
            figures.PeakMb.push_back(peak);
            figures.ClosedMb.push_back(closed);
        }
    }
    // Both lists grow together, so this one check covers them. Callers ask for at least one play
    // and may then use back() freely.
    if (!run.Ended || int(figures.PeakMb.size()) != paPlays) {
        std::fprintf(stderr, "clip peak: the window did not play %s %d times (%s): %s\n",
                     qPrintable(paClip), paPlays, run.Ended ? "it ended" : "it was stopped",
                     run.Output.constData());
        return std::nullopt;
    }
    return figures;
}

bool MakeClip(const QString &paPath, QSize paSize, int paFrames) {
    // An empty text means the clip was made.
    const QString failure = TestCard::MakeH264(paPath, paSize, paFrames, Rate);
    if (!failure.isEmpty())
        std::fprintf(stderr, "clip peak: %s\n", qPrintable(failure));
    return failure.isEmpty();
}

bool PrintLarge(const QString &paClip, const std::string &paDisplay) {
    const auto window = RunWindow(paClip, LargePlays, LargeEscAtMs, paDisplay);
    if (!window)
        return false;
    const double peak = *std::max_element(window->PeakMb.begin(), window->PeakMb.end());
    // Plays count from 1 and the list from 0, so play 2 is at index 1. With 200 MB closed after
    // play 2 and 212 MB after play 10, the growth is 12 MB.
    const double growth = window->ClosedMb.back() - window->ClosedMb[LargeSettledPlay - 1];
    for (size_t play = 0; play < window->PeakMb.size(); ++play)
        std::fprintf(stderr, "clip peak 8k: play %zu peak_mb=%.1f closed_mb=%.1f\n", play + 1,
                     window->PeakMb[play], window->ClosedMb[play]);
    std::printf("clip peak size=%dx%d plays=%d rest_mb=%.1f peak_mb=%.1f goal<=%.0f "
                "growth_after_play_%d_mb=%.1f goal<=%.0f %s\n",
                LargeSize.width(), LargeSize.height(), LargePlays, window->RestMb, peak,
                LargePeakGoalMb, LargeSettledPlay, growth, LargeGrowthGoalMb,
                Met(peak <= LargePeakGoalMb && growth <= LargeGrowthGoalMb));
    std::fflush(stdout);
    return true;
}

bool PrintEveryday(const QString &paClip, const std::string &paDisplay) {
    // One play, and 0 for Esc, so it runs to its end.
    const auto window = RunWindow(paClip, 1, 0, paDisplay);
    if (!window)
        return false;
    const std::string clip = paClip.toStdString();
    const auto gstLaunch = FindInPath("gst-launch-1.0");
    if (!gstLaunch) {
        std::fprintf(stderr, "clip peak: no gst-launch-1.0\n");
        return false;
    }
    const ChildRun bare = RunChild(*gstLaunch,
                                   {"-q", "filesrc", "location=" + clip, "!", "decodebin", "!",
                                    "videoconvert", "!", "ximagesink"},
                                   paDisplay);
    // Measured against the window's own size at rest, so what the program takes before a clip is
    // opened does not count.
    const double closedAbove = window->ClosedMb.back() - window->RestMb;
    const double peak = window->PeakMb.back();
    const bool closedMet = closedAbove <= EverydayClosedGoalMb;
    // The line is left open here; one of the two branches below ends it.
    std::printf("clip peak size=%dx%d frames=%d orvanta rest_mb=%.1f peak_mb=%.1f closed_mb=%.1f "
                "| gst-launch peak_mb=%.1f | ",
                EverydaySize.width(), EverydaySize.height(), EverydayFrames, window->RestMb, peak,
                window->ClosedMb.back(), bare.PeakMb);
    const auto mpv = FindInPath("mpv");
    if (!mpv) {
        // Without mpv there is no peak to compare with, so only the closed size is judged.
        std::printf("mpv skipped (not installed) | goal closed-rest<=%.0f %s, peak<=mpv "
                    "unknown\n",
                    EverydayClosedGoalMb, Met(closedMet));
    } else {
        const ChildRun baseline = RunChild(
            *mpv, {"--vo=x11", "--ao=null", "--hwdec=no", "--really-quiet", clip}, paDisplay);
        std::printf("mpv peak_mb=%.1f | goal peak<=mpv closed-rest<=%.0f %s\n", baseline.PeakMb,
                    EverydayClosedGoalMb, Met(closedMet && peak <= baseline.PeakMb));
    }
    std::fflush(stdout);
    return true;
}

} // namespace

bool PrintClipPeakFigures() {
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/orvanta-peak-XXXXXX"));
    // Named as a set's clip, so the window takes it as one.
    const QString large = folder.filePath(QStringLiteral("large_1_clip.avi"));
    const QString everyday = folder.filePath(QStringLiteral("everyday_1_clip.avi"));
    // Both clips are made before anything is measured, so a failure here prints no figures.
    if (!MakeClip(large, LargeSize, LargeFrames) ||
        !MakeClip(everyday, EverydaySize, EverydayFrames))
        return false;
    // The X server the benchmark is given, or one of its own.
    XServer server;
    std::string display = qEnvironmentVariable("DISPLAY").toStdString();
    // With DISPLAY set, server is never started. It is declared outside this block so that an Xvfb
    // started here lasts through both measurements.
    if (display.empty()) {
        const auto xvfb = FindInPath("Xvfb");
        if (!xvfb || !server.Start(*xvfb)) {
            std::fprintf(stderr, "clip peak: no X server\n");
            return false;
        }
        display = server.Display();
    }
    return PrintLarge(large, display) && PrintEveryday(everyday, display);
}

int RunClipPeakChild(const QStringList &paArguments) {
    // The flag itself has been taken off, leaving clip, plays and Esc time. Wrong use returns 2, a
    // failed run 1.
    if (paArguments.size() != 3)
        return 2;
    const int plays = paArguments.at(1).toInt();
    const qint64 escAtMs = paArguments.at(2).toLongLong();
    ClipStage stage(paArguments.at(0), true);
    if (!stage.Ready) {
        std::printf("the window did not come up with its media device\n");
        return 1;
    }
    PlayedClip &player = *stage.form.Clip;
    Settle(500);
    std::printf("rest_mb=%.1f\n", ProcessMemory::ResidentMb());
    for (int play = 1; play <= plays; ++play) {
        // Without this the mark would carry over, and a later, smaller play would report the peak
        // of an earlier one.
        ProcessMemory::ResetPeak();
        QTest::keyClick(&stage.form, ClipKeys::Play.key());
        // A clip that ends on its own before Esc is due has been played all the same.
        if (escAtMs > 0 && play % 2 == 1 && WaitFor([&] {
                return stage.Idle() ||
                       (player.Mode() == TMPModes::mpPlaying && player.Position() >= escAtMs);
            }) &&
            !stage.Idle())
            QTest::keyClick(&stage.form, ClipKeys::Stop.key());
        // Reached by plays cut by Esc and by those left to run, so each is closed before it is
        // measured.
        if (!WaitFor([&] { return stage.Idle(); })) {
            std::printf("play %d did not end: mode %d at %lld ms\n", play, int(player.Mode()),
                        player.Position());
            return 1;
        }
        // The pipeline is torn down on the module's own thread, in a moment.
        Settle(500);
        std::printf("play=%d peak_mb=%.1f closed_mb=%.1f\n", play, ProcessMemory::PeakMb(),
                    ProcessMemory::ResidentMb());
        // Output to a file is buffered, so each play is written out at once and stays readable if
        // the child is stopped later.
        std::fflush(stdout);
    }
    for (const QString &error : stage.dialogs.Errors)
        std::printf("error box: %s\n", qPrintable(error));
    return stage.dialogs.Errors.isEmpty() ? 0 : 1;
}
