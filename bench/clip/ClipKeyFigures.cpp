/*
 * Drives the real window by key presses and times how long it takes to show the result, one
 * printed line per figure. Each figure builds its own ClipStage, waits with WaitFor until the
 * window reaches a known state, presses a key, and reads a clock once the effect is visible. The
 * clip is made first because the later steps depend on it: the cut clip is its first bytes, and
 * the stalled one is the same file seen through a share. A missed goal is only printed; a wait
 * that fails stops the run.
 */
#include "ClipKeyFigures.h"

#include "Figures.h"
#include "Smoke.h"

#include "ClipStage.h"
#include "EventLoopWait.h"

#include "ActionButton.h"
#include "ClipKeys.h"
#include "Image.h"
#include "MediaBackend.h"
#include "MediaSurface.h"
#include "Notebook.h"
#include "PictureArea.h"
#include "PlayedClip.h"
#include "ScriptedDialogs.h"
#include "StallingShare.h"
#include "TForm1.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr double EscToStillGoalMs = 33;
constexpr double SeekToFrameGoalMs = 150;
// The clip has 500 frames at 25 a second, so 20 s; at 8 times its speed that is 2.5 s, which
// leaves 1 s for starting, speeding up and returning to idle.
constexpr double FastWallGoalS = 3.5;
constexpr double FastFramesGoal = 20;
constexpr double StuckToIdleGoalMs = 3500;
constexpr int FastSpeed = 8;
// How many frames of the clip are drawn before its share stops answering.
constexpr int StalledClipFrames = 20;

const char *Met(bool paMet) {
    return paMet ? "met" : "NOT MET";
}

// The clip as a recorder leaves it when it stops at the start: its headers and nothing more.
QByteArray HeadersOf(const QString &paClip) {
    QFile file(paClip);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.read(1 << 20);
    // In an AVI file the frames follow the "movi" tag, so the cut keeps the tag and drops what
    // comes after: a tag at byte 300 leaves 304 bytes.
    return bytes.left(bytes.indexOf("movi") + 4);
}

// Notes when a widget is next painted.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget *paWidget) { paWidget->installEventFilter(this); }
    qint64 PaintedAt = -1; // nanoseconds on Clock, -1 until painted
    QElapsedTimer Clock;
    bool eventFilter(QObject *, QEvent *paEvent) override {
        // Only the first paint counts; later ones leave the time as it is.
        if (paEvent->type() == QEvent::Paint && PaintedAt < 0)
            PaintedAt = Clock.nsecsElapsed();
        return false;
    }
};

bool MakeClip(const QString &paClip) {
    QProcess encoder;
    encoder.start(QStringLiteral("gst-launch-1.0"),
                  QStringLiteral("-q videotestsrc pattern=smpte horizontal-speed=4 num-buffers=500 "
                                 "! video/x-raw,width=720,height=576,framerate=25/1,format=I420 "
                                 "! jpegenc quality=50 ! avimux ! filesink location=%1")
                      .arg(paClip)
                      .split(QLatin1Char(' ')));
    return encoder.waitForFinished(120000) && encoder.exitCode() == 0 && QFile::exists(paClip);
}

bool EscToStill(const QString &paClip) {
    ClipStage stage(paClip);
    std::vector<double> runs;
    for (int run = 0; run < SmokeOr(1, 5); ++run) {
        stage.Press(ClipKeys::Play);
        if (!WaitFor([&] { return stage.PlayingFrom(400); }))
            return false;
        // Made only once the clip plays, so paints of the still before that are not seen. No
        // events are handled between this line and the key press, so the clock is running before a
        // paint can arrive.
        PaintWatch watch(stage.form.Image1);
        watch.Clock.start();
        stage.Press(ClipKeys::Stop);
        // The paint alone is not enough: the window must also be idle by then, or the run fails.
        if (!WaitFor([&] { return watch.PaintedAt >= 0; }) || !stage.Idle())
            return false;
        runs.push_back(watch.PaintedAt / 1e6);
    }
    const double median = Percentile(runs, 0.5);
    std::printf("clip-keys esc_to_still_ms=%.1f goal<=%.0f %s\n", median, EscToStillGoalMs,
                Met(median <= EscToStillGoalMs));
    return true;
}

bool SeekToFrame(const QString &paClip) {
    ClipStage stage(paClip);
    MediaSurface *surface = stage.form.Clip->Surface();
    std::vector<double> runs;
    stage.Press(ClipKeys::Play);
    if (!WaitFor([&] { return stage.PlayingFrom(1000); }))
        return false;
    for (int run = 0; run < SmokeOr(1, 3); ++run) {
        // Taken from the frame on the surface just before the key, as the target is relative to
        // it: the run ends when a frame at least SkipMs later is shown.
        const qint64 from = surface->CurrentTime();
        QElapsedTimer clock;
        clock.start();
        stage.Press(ClipKeys::On);
        // The new place begins a frame or two after the one shown when the key was pressed.
        if (!WaitFor([&] { return surface->CurrentTime() >= from + ClipKeys::SkipMs; }))
            return false;
        runs.push_back(clock.nsecsElapsed() / 1e6);
        // Lets the clip play 400 ms past the new place, so the next run starts from steady playing
        // and not from a seek still settling.
        if (!WaitFor([&] { return stage.PlayingFrom(from + ClipKeys::SkipMs + 400); }))
            return false;
    }
    stage.Press(ClipKeys::Stop);
    const double median = Percentile(runs, 0.5);
    std::printf("clip-keys seek_to_frame_ms=%.1f goal<=%.0f %s (runs", median, SeekToFrameGoalMs,
                Met(median <= SeekToFrameGoalMs));
    for (double value : runs)
        std::printf(" %.1f", value);
    std::printf(")\n");
    return true;
}

bool Fast(const QString &paClip) {
    ClipStage stage(paClip);
    int frames = 0;
    QObject::connect(stage.form.Clip->Surface(), &MediaSurface::FramePainted, &stage.form,
                     [&frames] { ++frames; });
    QElapsedTimer clock;
    // Started before Play, so the wall time and the frame rate include the start at normal speed.
    // For example, 60 frames in 3 s give 20 a second, which just meets the goal.
    clock.start();
    stage.Press(ClipKeys::Play);
    if (!WaitFor([&] { return stage.PlayingFrom(0); }))
        return false;
    // Press delivers the key before it returns, so Rate is read again after each press and no more
    // presses are made than needed.
    while (stage.form.Clip->Rate() < FastSpeed)
        stage.Press(ClipKeys::Faster);
    if (!WaitFor([&] { return stage.Idle(); }) || !stage.dialogs.Errors.isEmpty())
        return false;
    const double wall = clock.nsecsElapsed() / 1e9;
    const double perSecond = frames / wall;
    std::printf("clip-keys fast file=%s speed=%d wall_s=%.2f goal<=%.1f %s frames_per_s=%.1f "
                "goal>=%.0f %s\n",
                qPrintable(QFileInfo(paClip).fileName()), FastSpeed, wall, FastWallGoalS,
                Met(wall <= FastWallGoalS), perSecond, FastFramesGoal,
                Met(perSecond >= FastFramesGoal));
    return true;
}

// Play, or the last frame drawn when there is one, to the window back in idle, with one error
// box. paPainted, where given, learns how many frames have been drawn after each.
bool ToIdle(const QString &paClip, const char *paName,
            const std::function<void(int)> &paPainted = {}) {
    ClipStage stage(paClip);
    QElapsedTimer clock;
    int painted = 0;
    // Each frame restarts the clock, so the time runs from the last one drawn. A clip that never
    // draws a frame keeps the start set just before Play.
    QObject::connect(stage.form.Clip->Surface(), &MediaSurface::FramePainted, &stage.form, [&] {
        clock.start();
        if (paPainted)
            paPainted(++painted);
    });
    clock.start();
    stage.Press(ClipKeys::Play);
    // Exactly one error box is expected. Idle with none, or with two, keeps waiting until the
    // limit and then fails.
    if (!WaitFor([&] { return stage.Idle() && stage.dialogs.Errors.size() == 1; }))
        return false;
    const double ms = clock.nsecsElapsed() / 1e6;
    std::printf("clip-keys %s=%.1f goal<=%.0f %s\n", paName, ms, StuckToIdleGoalMs,
                Met(ms <= StuckToIdleGoalMs));
    return true;
}

} // namespace

bool PrintClipKeyFigures(const QString &paFolder) {
    const QString clip = paFolder + QStringLiteral("/fast_1_clip.avi");
    if (!MakeClip(clip)) {
        std::fprintf(stderr, "gst-launch-1.0 could not make %s\n", qPrintable(clip));
        return false;
    }
    if (!EscToStill(clip) || !SeekToFrame(clip) || !Fast(clip))
        return false;

    const QByteArray headers = HeadersOf(clip);
    const QString cut = paFolder + QStringLiteral("/cut_1_clip.avi");
    QFile cutFile(cut);
    if (!cutFile.open(QIODevice::WriteOnly) || cutFile.write(headers) != headers.size())
        return false;
    // Closed before the window opens it, so the bytes are written out and not still in this file's
    // buffer.
    cutFile.close();
    if (!ToIdle(cut, "stuck_to_idle_ms"))
        return false;

    // A clip on a share that hangs in the middle of it: only the guard ends it.
    StallingShare share(paFolder);
    // A machine that cannot mount the share still passes: the reason is printed and the other
    // figures stand.
    if (!share.Mounted()) {
        std::printf("clip-keys stall_to_idle_ms skipped: %s\n", qPrintable(share.Reason()));
        return true;
    }
    const QString name = QFileInfo(clip).fileName();
    // The callback runs as the frame is drawn. Testing for equality holds the reads once, at frame
    // 20, though later frames may still be drawn from data already read.
    const bool stalled = ToIdle(share.Path(name), "stall_to_idle_ms", [&](int paPainted) {
        if (paPainted == StalledClipFrames)
            share.HoldReads(name);
    });
    // The result is kept in stalled and returned only afterwards, so held reads are released
    // whether or not the figure was taken.
    share.ReleaseAll();
    return stalled;
}
