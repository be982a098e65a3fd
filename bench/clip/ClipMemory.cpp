/*
 * Plays the window's clip again and again and compares the process's resident memory after the
 * warm-up with that after the last play. PlayOnce presses the keys and returns once the window is
 * idle, so memory is read only between plays. Progress goes to stderr and the result to stdout; a
 * missed goal does not change the return value.
 */
#include "ClipMemory.h"

#include "EventLoopWait.h"

#include "ActionButton.h"
#include "ClipKeys.h"
#include "MediaPlayer.h"
#include "Notebook.h"
#include "PictureArea.h"
#include "TForm1.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <cstdio>
#include <functional>

namespace {

constexpr int Plays = 100;
// The plays before the first reading: whatever is made once (plugins, caches, the surface's
// image) is made by then.
constexpr int WarmPlays = 10;
constexpr int EndEvery = 10;
constexpr qint64 EscAtMs = 600;
constexpr double GrowthGoalMb = 5;

// The process's resident memory in megabytes, from /proc; 0 if unknown.
double ResidentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // A blank line still holds its newline, so an empty one means the end. The value is in kB:
    // "VmRSS: 51200 kB" gives 50.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

bool Idle(const TForm1 &paForm) {
    return paForm.BitBtn4->isEnabled() && !paForm.MediaPlayer1->IsOpen() &&
           paForm.Notebook1->ActivePage() == QLatin1String(PictureArea::ImagePage);
}

bool PlayOnce(TForm1 &paForm, bool paToEnd) {
    MediaPlayer &player = *paForm.MediaPlayer1;
    QTest::keyClick(&paForm, ClipKeys::Play.key());
    if (!paToEnd) {
        if (!WaitFor([&] {
                return player.Mode() == TMPModes::mpPlaying && player.Position() >= EscAtMs;
            }))
            return false;
        QTest::keyClick(&paForm, ClipKeys::Stop.key());
    }
    // Serves both ways of ending: after Esc, or when the clip runs out by itself.
    return WaitFor([&] { return Idle(paForm); });
}

} // namespace

bool PrintClipMemory(TForm1 &paForm) {
    double warmMb = 0;
    for (int play = 1; play <= Plays; ++play) {
        if (!PlayOnce(paForm, play % EndEvery == 0)) {
            std::fprintf(stderr, "clip memory: play %d did not end as it should\n", play);
            return false;
        }
        // Play 10 runs to its end, as play 100 does, so both readings compared follow the same
        // kind of play.
        if (play == WarmPlays)
            warmMb = ResidentMb();
        if (play % EndEvery == 0)
            std::fprintf(stderr, "clip memory: after %d plays resident_mb=%.1f\n", play,
                         ResidentMb());
    }
    const double growth = ResidentMb() - warmMb;
    std::printf("clip memory plays=%d growth_mb=%.1f goal<=%.0f %s\n", Plays, growth, GrowthGoalMb,
                growth <= GrowthGoalMb ? "met" : "NOT MET");
    std::fflush(stdout);
    return true;
}
