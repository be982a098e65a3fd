// Deleting the incomplete sets that the opening question asks about, through the real window
// (TForm1 on Qt's offscreen platform).
//
// 100,000 files in sets of three (a set of four kinds is complete, so never asked about), one
// file alone at the end, are opened through the dialog and Yes is answered. Printed: the time
// from the answer until the last file is gone and the deletion reported, beside rm -r of a copy
// of the same files made in the same run; how often a second the status bar's count changed
// meanwhile; and the longest gap between two turns of the window's event loop from the answer
// on, as bench_live takes it.
//
// Each round makes both folders and syncs them, then deletes them one after the other, the
// window first in odd rounds and rm first in even ones; the disk's own pace varies by a fifth
// from one run to the next on a virtual machine, so the medians of the rounds are the figures.
//
//   bench_delete [files] [rounds]

#include "Dialogs.h"
#include "Figures.h"
#include "SetDeleter.h"
#include "Smoke.h"
#include "StatusBar.h"
#include "TForm1.h"
#include "TemporaryFolder.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char *const Kinds[] = {".avi", ".xml", ".jpg"};

// The names of paFiles files: sets of three kinds, the remainder alone.
std::vector<std::string> Names(int paFiles) {
    std::vector<std::string> names;
    for (int index = 0; static_cast<int>(names.size()) < paFiles; ++index)
        for (const char *kind : Kinds)
            if (static_cast<int>(names.size()) < paFiles) {
                char name[64];
                std::snprintf(name, sizeof name, "cam_%06d_1200%s", index, kind);
                names.push_back(name);
            }
    return names;
}

void Make(const std::string &paFolder, const std::vector<std::string> &paNames) {
    for (const std::string &name : paNames) {
        const int file =
            ::open((paFolder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file < 0 || ::write(file, name.data(), name.size()) < 0) {
            std::perror(name.c_str());
            std::exit(1);
        }
        ::close(file);
    }
}

// Opens what it is given and answers Yes, noting when.
class AnsweringDialogs : public Dialogs {
public:
    QStringList Files;
    QElapsedTimer Clock;
    qint64 AnsweredNs = -1;
    int Errors = 0;

    bool ChooseFiles(QWidget *, const QString &, QStringList &paFiles) override {
        paFiles = Files;
        return true;
    }
    bool ChooseFolder(QWidget *, const QString &, QString &) override { return false; }
    int AskYesNo(QWidget *, QuestionIcon, const QString &, const QString &, const QString &,
                 const QString &) override {
        AnsweredNs = Clock.nsecsElapsed();
        return mrYes;
    }
    void ShowError(QWidget *, const QString &, const QString &paText) override {
        std::fprintf(stderr, "error box: %s\n", qPrintable(paText));
        ++Errors;
    }
};

struct Figures {
    double WallS;
    double UpdatesPerS;
    double LongestStallMs;
};

Figures ThroughTheWindow(const std::string &paFolder, const std::vector<std::string> &paNames) {
    AnsweringDialogs dialogs;
    for (const std::string &name : paNames)
        dialogs.Files << QString::fromStdString(paFolder + "/" + name);
    TForm1 form(&dialogs);
    form.show();
    QCoreApplication::processEvents();

    qint64 last = 0, longest = 0, doneNs = 0;
    int updates = 0;
    QString shown;
    QEventLoop loop;
    // A turn each millisecond: fine enough to see a stall, and leaving the deleting thread and
    // the disk's own threads the processor, as a window at rest does.
    QTimer turn;
    turn.setTimerType(Qt::PreciseTimer);
    turn.setInterval(1);
    QObject::connect(&turn, &QTimer::timeout, [&] {
        const qint64 now = dialogs.Clock.nsecsElapsed();
        if (dialogs.AnsweredNs < 0)
            return;
        longest = std::max(longest, now - std::max(last, dialogs.AnsweredNs));
        last = now;
        const QString panel = form.StatusBar1->PanelText(1);
        if (panel != shown && panel.startsWith(QStringLiteral("Deleting ")))
            ++updates;
        shown = panel;
        if (!form.Deleter->IsBusy()) {
            doneNs = now;
            loop.quit();
        }
    });
    dialogs.Clock.start();
    // The opening runs from the event loop, as a click does, so that the turns after the answer
    // are the loop's own.
    QTimer::singleShot(0, &form, [&] { form.OpenFiles->trigger(); });
    turn.start();
    loop.exec();
    if (dialogs.Errors != 0)
        std::exit(1);
    const double wall = (doneNs - dialogs.AnsweredNs) / 1e9;
    return {wall, updates / wall, longest / 1e6};
}

double RemoveCopy(const std::string &paFolder) {
    QElapsedTimer clock;
    clock.start();
    if (QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-r"), QStringLiteral("--"),
                                                 QString::fromStdString(paFolder)}) != 0) {
        std::fprintf(stderr, "rm failed\n");
        std::exit(1);
    }
    return clock.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : SmokeOr(1000, 100000);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : SmokeOr(1, 3);
    const std::vector<std::string> names = Names(files);

    std::vector<double> walls, rms, ratios, updates, stalls;
    for (int round = 0; round < rounds; ++round) {
        TemporaryFolder folder;
        const std::string opened = folder.Path() + "/opened";
        const std::string copy = folder.Path() + "/copy";
        ::mkdir(opened.c_str(), 0755);
        ::mkdir(copy.c_str(), 0755);
        Make(opened, names);
        Make(copy, names);
        ::sync();

        Figures window{};
        double rm = 0;
        if (round % 2 == 0) {
            window = ThroughTheWindow(opened, names);
            rm = RemoveCopy(copy);
        } else {
            rm = RemoveCopy(copy);
            window = ThroughTheWindow(opened, names);
        }
        if (folder.Listing() != std::set<std::string>{"dir  opened"}) {
            std::fprintf(stderr, "files were left on disk\n");
            return 1;
        }
        std::printf("  round %d: %s first, wall_s=%.3f rm_s=%.3f ratio=%.2f updates_per_s=%.1f "
                    "longest_stall_ms=%.1f\n",
                    round + 1, round % 2 == 0 ? "window" : "rm", window.WallS, rm,
                    window.WallS / rm, window.UpdatesPerS, window.LongestStallMs);
        walls.push_back(window.WallS);
        rms.push_back(rm);
        ratios.push_back(window.WallS / rm);
        updates.push_back(window.UpdatesPerS);
        stalls.push_back(window.LongestStallMs);
    }
    // The stall is the worst of the rounds, the rest their medians.
    std::printf("delete files=%d wall_s=%.3f rm_s=%.3f ratio=%.2f progress_updates_per_s=%.1f "
                "longest_stall_ms=%.1f\n",
                files, Percentile(walls, 0.5), Percentile(rms, 0.5), Percentile(ratios, 0.5),
                Percentile(updates, 0.5), *std::max_element(stalls.begin(), stalls.end()));
    std::printf("goals: ratio<=1.2 progress_updates_per_s>=5 longest_stall_ms<=50\n");
    return 0;
}
