/*
 * Plays the same clip many times in one window and compares resident memory after a few warm-up
 * plays with that after the last. PlayOnce sends the keys and returns only when Idle holds, so no
 * reading is taken while a clip is open.
 */
#include "ClipMemory.h"

#include "EventLoopWait.h"

#include "ActionButton.h"
#include "ClipKeys.h"
#include "Notebook.h"
#include "PictureArea.h"
#include "PlayedClip.h"
#include "ProcessMemory.h"
#include "Smoke.h"
#include "TForm1.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>
#include <functional>

namespace {

const int Plays = SmokeOr(4, 100);
// The plays before the first reading: whatever is made once (plugins, caches, the surface's
// image) is made by then.
const int WarmPlays = SmokeOr(2, 10);
// With 100 plays, numbers 10, 20 and so on up to 100 run to their end and the other 90 are cut by
// Esc.
const int EndEvery = SmokeOr(2, 10);
constexpr qint64 EscAtMs = 600;
constexpr double GrowthGoalMb = 5;

bool Idle(const TForm1 &paForm) {
    return paForm.BitBtn4->isEnabled() && !paForm.Clip->IsOpen() &&
           paForm.Notebook1->ActivePage() == QLatin1String(PictureArea::ImagePage);
}

bool PlayOnce(TForm1 &paForm, bool paToEnd) {
    PlayedClip &player = *paForm.Clip;
    QTest::keyClick(&paForm, ClipKeys::Play.key());
    if (!paToEnd) {
        // The clip must last longer than EscAtMs; a play that ends sooner never meets this and
        // fails at the time limit.
        if (!WaitFor([&] {
                return player.Mode() == TMPModes::mpPlaying && player.Position() >= EscAtMs;
            }))
            return false;
        QTest::keyClick(&paForm, ClipKeys::Stop.key());
    }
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
        // WarmPlays and Plays are both multiples of EndEvery, so the two readings compared each
        // follow a play that ran to its end.
        if (play == WarmPlays)
            warmMb = ProcessMemory::ResidentMb();
        if (play % EndEvery == 0)
            std::fprintf(stderr, "clip memory: after %d plays resident_mb=%.1f\n", play,
                         ProcessMemory::ResidentMb());
    }
    const double growth = ProcessMemory::ResidentMb() - warmMb;
    std::printf("clip memory plays=%d growth_mb=%.1f goal<=%.0f %s\n", Plays, growth, GrowthGoalMb,
                growth <= GrowthGoalMb ? "met" : "NOT MET");
    std::fflush(stdout);
    return true;
}
