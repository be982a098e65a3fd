/*
 * Measures the find in a real window built on the offscreen platform: how long reading and
 * indexing take, how large the index gets, and how fast typed characters are answered. The steps
 * depend on their order: the folder is opened first, the event loop then turns until no
 * description is left to read, and only after that are the index's size and the keystrokes
 * measured. Each figure is printed beside its goal, but only a wrong set count or an unfinished
 * read is passed to CountMissed.
 */
#include "WindowFind.h"

#include "Descriptions.h"
#include "Figures.h"
#include "FindLine.h"
#include "ScriptedDialogs.h"
#include "Smoke.h"
#include "TForm1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr double readRatioGoal = 1.5;    // all read and indexed against cat of the same files
constexpr double longestTurnGoalMs = 50; // the window answers meanwhile
constexpr double typedP90GoalMs = 50;    // a typed character to the first matching set shown
constexpr double memoryRatioGoal = 2.0;

const char *Met(bool paMet) {
    return paMet ? "yes" : "no";
}

// Effects: types paKey into paLine as the keyboard does.
void Type(QLineEdit &paLine, int paKey, const QString &paText) {
    // sendEvent returns after the handlers have run, so a clock around this function covers their
    // work but not what they leave to the event loop. The line edit inserts the event's text, not
    // its key code.
    QKeyEvent press(QEvent::KeyPress, paKey, Qt::NoModifier, paText);
    QApplication::sendEvent(&paLine, &press);
    QKeyEvent release(QEvent::KeyRelease, paKey, Qt::NoModifier, paText);
    QApplication::sendEvent(&paLine, &release);
}
} // namespace

void MeasureWindowFind(int paArgc, char **paArgv, const std::string &paFolder, int paSets,
                       double paCatMs, double paTextMb) {
    // The platform is chosen while QApplication is constructed, so this must come first; it
    // replaces a value already set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(paArgc, paArgv);
    // Declared before the form, which is given its address, so that it is destroyed after it.
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    form.show();
    const QString folder = QString::fromStdString(paFolder);
    form.OpenNamedPaths({folder}, folder);
    if (form.ListOfGroups->GetCount() != paSets) {
        std::fprintf(stderr, "the window opened %d sets of %d\n", form.ListOfGroups->GetCount(),
                     paSets);
        CountMissed(1);
        return;
    }

    // The window's turns while it reads: a timer that fires as often as the loop lets it.
    QElapsedTimer sinceTick;
    double longestTurnMs = 0;
    QTimer ticks;
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longestTurnMs = std::max(longestTurnMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.start();
    });
    QElapsedTimer reading;
    reading.start();
    // Started before the timer, since the first tick already reads it.
    sinceTick.start();
    ticks.start();
    form.Finder->FindSets->trigger();
    Type(*form.Finder->Line, Qt::Key_Z, QStringLiteral("z"));
    // Gives up after two minutes; the figures are still printed, but met then stays "no" however
    // good the ratio.
    while (form.Described->Left() > 0 && reading.elapsed() < 120'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double readMs = reading.nsecsElapsed() / 1e6;
    ticks.stop();
    const bool allRead = form.Described->Left() == 0;
    if (!allRead)
        CountMissed(1);
    std::printf("find window read_index sets=%d ms=%.1f cat_ms=%.1f ratio=%.2f goal<=%.2f met=%s "
                "longest_turn_ms=%.1f goal<=%.0f met=%s\n",
                paSets, readMs, paCatMs, readMs / paCatMs, readRatioGoal,
                Met(allRead && readMs / paCatMs <= readRatioGoal), longestTurnMs, longestTurnGoalMs,
                Met(longestTurnMs <= longestTurnGoalMs));
    // Mebibytes, as the caller computes paTextMb: 36 kept for 24 of text gives 1.50, within the
    // goal.
    const double keptMb = form.Described->Index().MemoryBytes() / 1048576.0;
    std::printf("find window memory sets=%d index_mb=%.2f text_mb=%.2f ratio=%.2f goal<=%.2f "
                "met=%s\n",
                paSets, keptMb, paTextMb, keptMb / paTextMb, memoryRatioGoal,
                Met(keptMb / paTextMb <= memoryRatioGoal));

    // Words typed a character at a time, each shown at once on the first matching set.
    const QString words[] = {QStringLiteral("plate"), QStringLiteral("camera:3"),
                             QStringLiteral("tj-12"), QStringLiteral("truck 4")};
    // The words have 25 characters, so five rounds give 125 samples.
    std::vector<double> typedMs;
    const int rounds = SmokeOr(1, 5);
    int shown = 0;
    for (int round = 0; round < rounds; ++round)
        for (const QString &word : words) {
            // Emptied outside the timed part, so each word starts from an empty line.
            form.Finder->Line->clear();
            for (const QChar letter : word) {
                const tGroup *before = form.ActiveGroup;
                QElapsedTimer typed;
                typed.start();
                Type(*form.Finder->Line, letter.unicode(), QString(letter));
                typedMs.push_back(typed.nsecsElapsed() / 1e6);
                shown += form.ActiveGroup != before;
            }
        }
    const double p90 = Percentile(typedMs, 0.9);
    std::printf("find window typed sets=%d p90_ms=%.2f max_ms=%.2f goal_ms<=%.0f met=%s "
                "keystrokes=%zu moved=%d\n",
                paSets, p90, Percentile(typedMs, 1.0), typedP90GoalMs, Met(p90 <= typedP90GoalMs),
                typedMs.size(), shown);
    std::fflush(stdout);
}
