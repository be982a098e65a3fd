/*
 * Plays one clip over and over on a bare PlayedClip, first unfitted and then fitted, and prints
 * how soon the first frame is drawn and how long a paint takes. Measure runs one mode: it counts
 * frames on the surface to know when to move on, while a PaintClock on the same surface collects
 * paint times. Both modes share one player and one shown widget, and a wait that runs out of time
 * ends the whole measurement.
 */
#include "ClipFitFigures.h"

#include "Figures.h"
#include "Smoke.h"

#include "EventLoopWait.h"

#include "MediaSurface.h"
#include "PictureArea.h"
#include "PlayedClip.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Plays of each mode after one that loads what is made once; each draws its first frames only.
const int Plays = SmokeOr(2, 7);
constexpr int FramesAPlay = 8;

// Times each paint of the surface that draws a new frame, from its start to FramePainted.
class PaintClock : public QObject {
public:
    explicit PaintClock(MediaSurface *paSurface) {
        fClock.start();
        paSurface->installEventFilter(this);
        connect(paSurface, &MediaSurface::FramePainted, this, [this] {
            if (fStartedAt >= 0)
                PaintNs.push_back(fClock.nsecsElapsed() - fStartedAt);
            fStartedAt = -1;
        });
    }
    bool eventFilter(QObject *, QEvent *paEvent) override {
        // The filter sees the event before the surface does, so timing starts ahead of the
        // drawing. If no FramePainted follows, the next paint just overwrites the start.
        if (paEvent->type() == QEvent::Paint)
            fStartedAt = fClock.nsecsElapsed();
        return false;
    }
    std::vector<qint64> PaintNs;

private:
    QElapsedTimer fClock;
    qint64 fStartedAt = -1;
};

struct Figures {
    double firstFrameMs = 0;
    double paintMs = 0;
    QSize frameSize;
};

bool Measure(PlayedClip &paPlayer, bool paFit, Figures &paFigures) {
    paPlayer.SetFit(paFit);
    MediaSurface *surface = paPlayer.Surface();
    PaintClock paints(surface);
    std::vector<double> firstFrames;
    for (int play = 0; play <= Plays; ++play) {
        // Both waits count from here, whatever earlier plays drew: with 20 before, the first frame
        // makes 21 and the play is left at 28.
        const int before = surface->FramesPainted();
        QElapsedTimer clock;
        clock.start();
        paPlayer.Open();
        paPlayer.Play();
        if (!WaitFor([&] { return surface->FramesPainted() > before; }))
            return false;
        // Play 0 gives no sample, so Plays = 7 means 8 turns and 7 samples. Its paints still count
        // in the mean below.
        if (play > 0)
            firstFrames.push_back(clock.nsecsElapsed() / 1e6);
        if (!WaitFor([&] { return surface->FramesPainted() >= before + FramesAPlay; }))
            return false;
        paFigures.frameSize = surface->CurrentImage().size();
        paPlayer.Close();
    }
    paFigures.firstFrameMs = Percentile(firstFrames, 0.5);
    qint64 total = 0;
    for (qint64 ns : paints.PaintNs)
        total += ns;
    paFigures.paintMs = paints.PaintNs.empty() ? 0 : total / 1e6 / double(paints.PaintNs.size());
    return true;
}

} // namespace

bool PrintClipFitFigures(const QString &paClip) {
    QWidget display;
    display.resize(PictureArea::Size);
    display.show();
    PlayedClip player;
    player.SetDisplay(&display);
    player.FileName = paClip;
    Figures natural;
    Figures fit;
    if (!Measure(player, false, natural) || !Measure(player, true, fit)) {
        std::fprintf(stderr, "clip fit: %s did not play\n", qPrintable(paClip));
        return false;
    }
    std::printf("clip fit file=%s natural %dx%d first_frame_ms=%.1f paint_ms=%.2f | fit %dx%d "
                "first_frame_ms=%.1f paint_ms=%.2f\n",
                qPrintable(QFileInfo(paClip).fileName()), natural.frameSize.width(),
                natural.frameSize.height(), natural.firstFrameMs, natural.paintMs,
                fit.frameSize.width(), fit.frameSize.height(), fit.firstFrameMs, fit.paintMs);
    std::fflush(stdout);
    return true;
}
