// Times what the user waits for around one clip: from pressing Play (open and play, as the window
// does it) to the first frame drawn on the video surface, and from the clip's last frame drawn to
// the notice that says the player has stopped. Prints the median of the runs; the first run, which
// also starts the media backend, is left out of the median and shown apart on stderr.
//
//   bench_clip [clip.avi] [runs]

#include "MediaPlayer.h"
#include "MediaSurface.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Run {
    double firstFrameMs = 0;
    double backToIdleMs = 0;
    double closeMs = 0;
    int frames = 0;
};

double Median(std::vector<double> paValues) {
    std::sort(paValues.begin(), paValues.end());
    const size_t middle = paValues.size() / 2;
    return paValues.size() % 2 ? paValues[middle] : (paValues[middle - 1] + paValues[middle]) / 2;
}

double Milliseconds(qint64 paNanoseconds) {
    return paNanoseconds / 1e6;
}

// One press of Play, run until the stopped notice has closed the clip as the window does.
bool PlayOnce(MediaPlayer &paPlayer, Run &paRun) {
    QElapsedTimer clock;
    qint64 firstFrame = -1;
    qint64 lastFrame = -1;
    bool stopped = false;
    int frames = 0;
    QEventLoop loop;
    QObject::connect(paPlayer.Surface(), &MediaSurface::FramePainted, &loop, [&] {
        lastFrame = clock.nsecsElapsed();
        if (firstFrame < 0)
            firstFrame = lastFrame;
        ++frames;
    });
    paPlayer.OnClick = [&paPlayer](bool &) {
        paPlayer.Open();
        paPlayer.Play();
    };
    paPlayer.OnNotify = [&] {
        if (paPlayer.Mode() != TMPModes::mpStopped)
            return;
        const qint64 notice = clock.nsecsElapsed();
        paPlayer.Close();
        paRun.backToIdleMs = Milliseconds(notice - lastFrame);
        paRun.closeMs = Milliseconds(clock.nsecsElapsed() - notice);
        stopped = true;
        loop.quit();
    };
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);

    clock.start();
    paPlayer.PlayButton()->click();
    giveUp.start(30000);
    if (!stopped)
        loop.exec();
    paRun.firstFrameMs = Milliseconds(firstFrame);
    paRun.frames = frames;
    return stopped && firstFrame >= 0;
}

} // namespace

int main(int argc, char **argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    UseMediaBackend();
    QApplication application(argc, argv);

    const QString clip = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QStringLiteral(ORVANTA_FIXTURES_DIR "/clips/surface.avi");
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
    if (!QFileInfo::exists(clip)) {
        std::fprintf(stderr, "no clip at %s\n", qPrintable(clip));
        return 1;
    }

    QWidget display;
    display.resize(720, 576);
    display.show();
    MediaPlayer player;
    player.SetDisplay(&display);
    player.FileName = clip;

    std::vector<double> firstFrame;
    std::vector<double> backToIdle;
    for (int index = 0; index <= runs; ++index) {
        Run run;
        try {
            if (!PlayOnce(player, run)) {
                std::fprintf(stderr, "run %d did not play to its end\n", index);
                return 1;
            }
        } catch (const std::exception &error) {
            std::fprintf(stderr, "run %d failed: %s\n", index, error.what());
            return 1;
        }
        std::fprintf(
            stderr, "%s run %d: first_frame_ms=%.1f back_to_idle_ms=%.1f close_ms=%.1f frames=%d\n",
            index == 0 ? "cold" : "    ", index, run.firstFrameMs, run.backToIdleMs, run.closeMs,
            run.frames);
        if (index == 0)
            continue;
        firstFrame.push_back(run.firstFrameMs);
        backToIdle.push_back(run.backToIdleMs);
    }
    std::printf("clip file=%s first_frame_ms=%.1f back_to_idle_ms=%.1f\n",
                qPrintable(QFileInfo(clip).fileName()), Median(firstFrame), Median(backToIdle));
    return 0;
}
