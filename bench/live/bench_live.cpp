// Live folders through the real window (TForm1 on Qt's offscreen platform).
//
// Burst: a thread copies 2,500 recordings (10,000 files) into the window's folder as cp does,
// while the window's thread runs its event loop. Printed: the longest gap between two turns of
// the loop until the ring holds every set, and the time until then; the baseline is the same
// burst into the same kind of folder opened through the dialog, which is not watched.
//
// Latency: a recording's last file is closed, and the time until its set is complete in the ring
// is taken, beside the time until a bare folder watcher on the same folder reports that file; and
// the shown set's JPEG still is closed, and the time until it is on screen is taken, beside a
// bare decode of the same file. Medians and maxima of the runs.
//
//   bench_live [rounds] [latency runs]

#include "Figures.h"
#include "FolderWatcher.h"
#include "PictureArea.h"
#include "ScriptedDialogs.h"
#include "Smoke.h"
#include "StatusBar.h"
#include "StillBytes.h"
#include "TForm1.h"
#include "TemporaryFolder.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

const int Recordings = SmokeOr(100, 2500);
const char *const Kinds[] = {".avi", ".xml", ".bmp", ".jpg"};

std::string Name(int paIndex, const char *paKind) {
    char name[64];
    std::snprintf(name, sizeof name, "/rec_%05d_1%s", paIndex, paKind);
    return name;
}

// Runs the event loop until paDone holds, noting the longest gap between two of its turns.
double LongestTurnMs(const std::function<bool()> &paDone) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer turn;
    turn.setInterval(0);
    QEventLoop loop;
    QObject::connect(&turn, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        if (paDone())
            loop.quit();
    });
    turn.start();
    loop.exec();
    return longest / 1e6;
}

struct BurstFigures {
    double LongestTurnMs;
    double UntilRingMs;
};

// One set already open; the copy starts once the window is idle.
BurstFigures Burst(bool paWatched) {
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    form.show();
    TemporaryFolder folder;
    const std::string root = folder.Path();
    for (const char *kind : Kinds)
        std::ofstream(root + "/aaa_1_0" + kind) << kind;
    if (paWatched) {
        form.OpenNamedPaths({QString::fromStdString(root)}, QString::fromStdString(root));
    } else {
        QStringList files;
        for (const char *kind : Kinds)
            files << QString::fromStdString(root + "/aaa_1_0" + kind);
        dialogs.OpenAnswers = {files};
        form.OpenFiles->trigger();
    }
    QCoreApplication::processEvents();

    std::atomic<bool> copied{false};
    QElapsedTimer clock;
    clock.start();
    std::thread writer([&] {
        for (int index = 0; index < Recordings; ++index)
            for (const char *kind : Kinds)
                std::ofstream(root + Name(index, kind)) << kind;
        copied = true;
    });
    const double longest = LongestTurnMs([&] {
        return copied && (!paWatched || (form.ListOfGroups->GetCount() == Recordings + 1 &&
                                         !form.ListOfGroups->IsSomeGroupIncomplete()));
    });
    const double until = clock.nsecsElapsed() / 1e6;
    writer.join();
    return {longest, until};
}

void Write(const std::string &paPath, const QByteArray &paBytes) {
    std::ofstream(paPath, std::ios::binary).write(paBytes.constData(), paBytes.size());
}

// Runs the event loop until paDone holds; returns the milliseconds since paStart.
double WaitMs(const QElapsedTimer &paStart, const std::function<bool()> &paDone) {
    while (!paDone())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return paStart.nsecsElapsed() / 1e6;
}

void Latency(int paRuns) {
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    form.show();
    TemporaryFolder folder;
    const std::string root = folder.Path();
    const QByteArray jpeg = EncodedStill(Qt::darkCyan);
    // The shown set lacks its JPEG still, which each run writes and removes.
    for (const char *kind : {".avi", ".xml", ".bmp"})
        std::ofstream(root + "/aaa_1_0" + kind) << kind;
    dialogs.QuestionAnswers = {mrNo};
    form.OpenNamedPaths({QString::fromStdString(root)}, QString::fromStdString(root));
    FolderWatcher bare;
    bare.Watch({std::u16string(root.begin(), root.end())});
    std::u16string bareLast;
    QObject::connect(
        &bare, &FolderWatcher::FilesArrived,
        [&](const std::vector<std::u16string> &paPaths) { bareLast = paPaths.back(); });

    std::vector<double> inRing, bareReport, stillShown, bareDecode;
    for (int run = 0; run < paRuns; ++run) {
        for (const char *kind : {".avi", ".xml", ".bmp"})
            std::ofstream(root + Name(run, kind)) << kind;
        const std::string last = root + Name(run, ".jpg");
        const std::u16string lastWide(last.begin(), last.end());
        QElapsedTimer clock;
        Write(last, jpeg);
        clock.start();
        bool ringSeen = false, bareSeen = false;
        WaitMs(clock, [&] {
            if (!ringSeen) {
                const tGroup *group =
                    form.ListOfGroups->GetGroup(lastWide.substr(0, lastWide.size() - 6));
                if (group != nullptr && group->IsComplete()) {
                    inRing.push_back(clock.nsecsElapsed() / 1e6);
                    ringSeen = true;
                }
            }
            if (!bareSeen && bareLast == lastWide) {
                bareReport.push_back(clock.nsecsElapsed() / 1e6);
                bareSeen = true;
            }
            return ringSeen && bareSeen;
        });

        const std::string still = root + "/aaa_1_0.jpg";
        const QString stillText = QString::fromStdString(still);
        Write(still, jpeg);
        clock.start();
        stillShown.push_back(WaitMs(clock, [&] {
            return !form.IsStillPending() && form.StatusBar1->PanelText(1) == stillText;
        }));
        clock.start();
        QImage decoded;
        decoded.load(stillText, "JPEG");
        bareDecode.push_back(clock.nsecsElapsed() / 1e6);
        std::remove(still.c_str());
        WaitMs(clock, [&] { return form.StatusBar1->PanelText(1) != stillText; });
    }
    std::printf("latency, %d runs           median ms   max ms\n", paRuns);
    std::printf("  set complete in ring     %9.2f %8.2f\n", Percentile(inRing, 0.5),
                Percentile(inRing, 1.0));
    std::printf("  bare watcher report      %9.2f %8.2f   (baseline)\n",
                Percentile(bareReport, 0.5), Percentile(bareReport, 1.0));
    std::printf("  still shown              %9.2f %8.2f\n", Percentile(stillShown, 0.5),
                Percentile(stillShown, 1.0));
    std::printf("  bare decode of the still %9.2f %8.2f   (baseline)\n",
                Percentile(bareDecode, 0.5), Percentile(bareDecode, 1.0));
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : SmokeOr(1, 3);
    const int runs = argc > 2 ? std::atoi(argv[2]) : SmokeOr(2, 20);

    std::printf("burst of %d files, %d rounds   longest turn ms   until done ms\n", Recordings * 4,
                rounds);
    for (int round = 0; round < rounds; ++round) {
        const BurstFigures bare = Burst(false);
        const BurstFigures live = Burst(true);
        std::printf("  not watched (baseline)   %15.2f %15.1f\n", bare.LongestTurnMs,
                    bare.UntilRingMs);
        std::printf("  watched                  %15.2f %15.1f\n", live.LongestTurnMs,
                    live.UntilRingMs);
    }
    Latency(runs);
    return 0;
}
