// Times what the user waits for around one clip, through the real window: from pressing Play to
// the first frame drawn on the video surface, and from the clip's last frame drawn to the window
// back in idle (commands restored, still shown, device closed). The window starts as the program
// starts it; the first Play of the session, pressed once the window has settled on the screen, is
// printed on a line of its own, and the median of the runs after it on another. With --at-start
// the first Play is pressed right after the window's first paint, while the media device still
// loads. Either way the longest the window's thread went without turning its event loop, from
// showing the window to the first frame, is printed too: a load on that thread shows there. Then
// the same window plays the clip a hundred times more, and the growth of its memory is printed.
// A clip larger than the picture area is then timed on a player of its own, natural and fitted.
// Last, the memory of an 8K and a full-HD clip, each in a window of its own on an X server (the
// one DISPLAY names, else an Xvfb of the benchmark's own); --peak-only prints only those.
//
//   bench_clip [--at-start | --peak-only] [clip.avi] [runs]

#include "ActionButton.h"
#include "ClipFitFigures.h"
#include "ClipKeyFigures.h"
#include "ClipMemory.h"
#include "ClipPeakFigures.h"
#include "Figures.h"
#include "FindInPath.h"
#include "MediaBackend.h"
#include "MediaSurface.h"
#include "Notebook.h"
#include "PictureArea.h"
#include "PlayButton.h"
#include "PlayedClip.h"
#include "ScriptedDialogs.h"
#include "Smoke.h"
#include "TForm1.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Run {
    double firstFrameMs = 0;
    double backToIdleMs = 0;
    int frames = 0;
};

double Milliseconds(qint64 paNanoseconds) {
    return paNanoseconds / 1e6;
}

// The longest time between two turns of the event loop, seen by a timer that fires every turn.
class StallWatch : public QObject {
public:
    StallWatch() {
        fTimer.setInterval(0);
        connect(&fTimer, &QTimer::timeout, this, [this] {
            const qint64 now = fClock.nsecsElapsed();
            fLongest = std::max(fLongest, now - fLast);
            fLast = now;
        });
        fClock.start();
        fTimer.start();
    }
    void Stop() { fTimer.stop(); }
    double LongestMs() const { return Milliseconds(fLongest); }

private:
    QTimer fTimer;
    QElapsedTimer fClock;
    qint64 fLast = 0;
    qint64 fLongest = 0;
};

// One press of the window's Play button, run until the window is back in idle.
bool PlayOnce(TForm1 &paForm, Run &paRun) {
    PlayedClip &player = *paForm.Clip;
    QElapsedTimer clock;
    qint64 firstFrame = -1;
    qint64 lastFrame = -1;
    bool idle = false;
    int frames = 0;
    QEventLoop loop;
    const QMetaObject::Connection painted =
        QObject::connect(player.Surface(), &MediaSurface::FramePainted, &loop, [&] {
            lastFrame = clock.nsecsElapsed();
            if (firstFrame < 0)
                firstFrame = lastFrame;
            ++frames;
        });
    // Connected after the window's own handler, so it runs once the window has handled the notice.
    const QMetaObject::Connection noticed =
        QObject::connect(&player, &PlayedClip::Notify, &loop, [&] {
            if (paForm.Notebook1->ActivePage() != QLatin1String(PictureArea::ImagePage))
                return;
            paRun.backToIdleMs = Milliseconds(clock.nsecsElapsed() - lastFrame);
            idle = true;
            loop.quit();
        });

    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);

    clock.start();
    paForm.MediaPlayer1->click();
    giveUp.start(30000);
    if (!idle)
        loop.exec();
    QObject::disconnect(noticed);
    QObject::disconnect(painted);
    paRun.firstFrameMs = Milliseconds(firstFrame);
    paRun.frames = frames;
    return idle && firstFrame >= 0 && paForm.BitBtn4->isEnabled();
}

} // namespace

int main(int argc, char **argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.value(0) == QLatin1String("--peak-child"))
        return RunClipPeakChild(arguments.mid(1));
    // The clips are made with GStreamer's tools, and the peaks taken on an X server.
    if (!FindInPath("gst-launch-1.0") ||
        (qEnvironmentVariableIsEmpty("DISPLAY") && !FindInPath("Xvfb"))) {
        std::fprintf(stderr, "bench_clip: needs gst-launch-1.0, and Xvfb where DISPLAY is unset\n");
        return kSkippedStatus;
    }
    if (arguments.value(0) == QLatin1String("--peak-only"))
        return PrintClipPeakFigures() ? 0 : 1;
    const bool atStart = arguments.removeAll(QStringLiteral("--at-start")) > 0;
    const QString clip = !arguments.isEmpty()
                             ? arguments.at(0)
                             : QStringLiteral(ORVANTA_FIXTURES_DIR "/clips/surface.avi");
    const int runs = arguments.size() > 1 ? std::max(1, arguments.at(1).toInt()) : SmokeOr(1, 10);
    if (!QFileInfo::exists(clip)) {
        std::fprintf(stderr, "no clip at %s\n", qPrintable(clip));
        return 1;
    }

    // The set lives in a folder without underscores, so the clip's own name decides its set.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/orvanta-bench-XXXXXX"));
    const QString setClip = folder.filePath(QStringLiteral("bench_1_clip.avi"));
    if (!QFile::copy(clip, setClip)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(clip));
        return 1;
    }
    ScriptedDialogs dialogs;
    dialogs.OpenAnswers = {QStringList{setClip}};
    dialogs.QuestionAnswers = {mrNo};
    // Started as the program starts, the first Play measures what a user meets first.
    TForm1 form(&dialogs);
    form.OpenFiles->trigger();
    PrepareMediaAfterFirstPaint(form);
    QElapsedTimer sinceShown;
    sinceShown.start();
    StallWatch stalls;
    form.show();
    if (atStart) {
        // Pressed as soon as the window has painted once and the load has begun.
        while (!(form.windowHandle() && form.windowHandle()->isExposed()) &&
               sinceShown.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    } else {
        // A user's first press comes once the window stands on the screen, after it has settled.
        while (!form.Clip->IsPrepared() && sinceShown.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    std::fprintf(stderr, "first Play pressed %.1f ms after show, media backend %s\n",
                 Milliseconds(sinceShown.nsecsElapsed()),
                 form.Clip->IsPrepared() ? "prepared" : "still loading");
    if (!form.MediaPlayer1->isEnabled()) {
        std::fprintf(stderr, "the set with the clip is not shown\n");
        return 1;
    }

    std::vector<double> firstFrame;
    std::vector<double> backToIdle;
    double firstPlayMs = 0;
    for (int index = 0; index <= runs; ++index) {
        Run run;
        try {
            if (!PlayOnce(form, run) || !dialogs.Errors.isEmpty()) {
                for (const QString &error : dialogs.Errors)
                    std::fprintf(stderr, "error box: %s\n", qPrintable(error));
                std::fprintf(stderr, "run %d did not play to its end\n", index);
                return 1;
            }
        } catch (const std::exception &error) {
            std::fprintf(stderr, "run %d failed: %s\n", index, error.what());
            return 1;
        }
        std::fprintf(stderr, "%s run %d: first_frame_ms=%.1f back_to_idle_ms=%.1f frames=%d\n",
                     index == 0 ? "cold" : "    ", index, run.firstFrameMs, run.backToIdleMs,
                     run.frames);
        if (index == 0) {
            firstPlayMs = run.firstFrameMs;
            stalls.Stop();
            continue;
        }
        firstFrame.push_back(run.firstFrameMs);
        backToIdle.push_back(run.backToIdleMs);
    }
    const QString name = QFileInfo(clip).fileName();
    std::printf("clip file=%s %s_first_frame_ms=%.1f longest_stall_from_show_ms=%.1f\n",
                qPrintable(name), atStart ? "first_play_at_start" : "first_play_after_start",
                firstPlayMs, stalls.LongestMs());
    std::printf("clip file=%s first_frame_ms=%.1f back_to_idle_ms=%.1f\n", qPrintable(name),
                Percentile(firstFrame, 0.5), Percentile(backToIdle, 0.5));
    std::fflush(stdout);
    if (!PrintClipMemory(form) || !dialogs.Errors.isEmpty())
        return 1;
    if (!PrintClipFitFigures(QStringLiteral(ORVANTA_FIXTURES_DIR "/clips/wide.avi")))
        return 1;
    return PrintClipKeyFigures(folder.path()) && PrintClipPeakFigures() ? 0 : 1;
}
