/*
 * Runs two sessions of the window, one after the other, over the same temporary state folder. The
 * first marks the sets, reports a change and turns the event loop until the review file appears,
 * while a timer records the longest gap between its ticks. The second adds the same files and
 * reads the review the first one left. The state folder and the files must be in place before the
 * reviews are read.
 */
#include "WindowReview.h"

#include "Figures.h"
#include "ReviewKeeper.h"
#include "ScriptedDialogs.h"
#include "Smoke.h"
#include "StateFolder.h"
#include "TForm1.h"
#include "TemporaryFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {
constexpr double longestTurnGoalMs = 16.7; // the window's loop while the review is written
constexpr double readGoalMs = 50;          // opening reads the review with its sets

// Every failure of stat counts as absent, not just a missing file.
bool Exists(const std::string &paPath) {
    struct stat status {};
    return ::stat(paPath.c_str(), &status) == 0;
}
} // namespace

void MeasureWindowReview(int paArgc, char **paArgv, int paSets) {
    // Qt picks its platform while the application object is constructed, so this has to come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(paArgc, paArgv);
    const TemporaryFolder state;
    // Sets named as a recorder names them, in a folder that need not exist: nothing is read.
    const std::string folder = "/srv/recordings/2026-12-14/";
    std::vector<std::u16string> files;
    // Set 5 becomes cam2_1214-100005_gate.jpg; starting at 100000 keeps the numbers six digits
    // wide, so name order matches set order within a camera.
    for (int set = 0; set < paSets; ++set) {
        const std::string name = "cam" + std::to_string(set % 4 + 1) + "_1214-" +
                                 std::to_string(100000 + set) + "_gate.jpg";
        files.push_back(std::u16string(folder.begin(), folder.end()) +
                        std::u16string(name.begin(), name.end()));
    }
    double longestMs = 0;
    double readMs = 0;
    for (int session = 0; session < 2; ++session) {
        ScriptedDialogs dialogs;
        TForm1 form(&dialogs);
        form.Review->UseStateFolder(state.Path());
        form.ListOfGroups->AddFilesToGroups(files);
        QElapsedTimer reading;
        reading.start();
        form.Review->ReadReviews();
        // The second session overwrites the first one's figure, so the time printed is that of
        // reading a written review.
        readMs = reading.nsecsElapsed() / 1e6;
        if (session == 1)
            break;
        int index = 0;
        for (tGroup *set = form.ListOfGroups->Head(); index < paSets;
             set = GroupCollection::Succ(set), ++index) {
            set->SetSeen(true);
            set->SetKept(index % 10 == 0);
        }
        form.ActiveGroup = form.ListOfGroups->Head();
        // A change, then the window's loop until the review is on disk.
        QElapsedTimer sinceTick;
        QTimer ticks;
        ticks.setInterval(1);
        // A busy loop delivers the tick late, so a blocked turn shows up as a long gap.
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            longestMs = std::max(longestMs, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.start();
        });
        const std::string file = state.Path() + '/' + ReviewFileName(folder);
        // Started before the change is reported, so work done inside that call counts towards the
        // first gap.
        sinceTick.start();
        ticks.start();
        form.Review->Changed();
        QElapsedTimer waited;
        waited.start();
        while (!Exists(file) && waited.elapsed() < 30'000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        ticks.stop();
        if (!Exists(file))
            CountMissed(1);
    }
    std::printf("review window write sets=%d longest_turn_ms=%.1f goal<=%.1f met=%s\n", paSets,
                longestMs, longestTurnGoalMs, longestMs <= longestTurnGoalMs ? "yes" : "no");
    std::printf("review window read sets=%d ms=%.1f goal<=%.0f met=%s\n", paSets, readMs,
                readGoalMs, readMs <= readGoalMs ? "yes" : "no");
    std::fflush(stdout);
}
