// M and Ctrl+Z through the real window on Qt's offscreen platform: a set of four files moved into
// a folder and back, round after round, each round's time beside MoveSets and UndoMove of a set of
// the same files alone, and the resident memory across the rounds, which must stay flat as a day
// of moves repeats them. `bench_verdicts [rounds]`.
#include "Dialogs.h"
#include "Figures.h"
#include "GroupCollection.h"
#include "ProcessMemory.h"
#include "RecordingFolder.h"
#include "SetMover.h"
#include "Smoke.h"
#include "TForm1.h"
#include "TemporaryFolder.h"
#include "Verdicts.h"

#include <QAction>
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSets = 10;
// The rounds before the memory is taken as settled: the heap's and Qt's first growth.
constexpr int kSettleRounds = 50;
constexpr double kGoalMemoryGrowthMb = 2.0;

// Opens what it is given, moves into the folder it is given, answers No, counts error boxes.
class FolderDialogs : public Dialogs {
public:
    QStringList Files;
    QString Folder;
    int Errors = 0;

    bool ChooseFiles(QWidget *, const QString &, QStringList &paFiles) override {
        paFiles = Files;
        return true;
    }
    bool ChooseFolder(QWidget *, const QString &, QString &paFolder) override {
        paFolder = Folder;
        return true;
    }
    int AskYesNo(QWidget *, QuestionIcon, const QString &, const QString &, const QString &,
                 const QString &) override {
        return mrNo;
    }
    void ShowError(QWidget *, const QString &, const QString &paText) override {
        std::fprintf(stderr, "error box: %s\n", qPrintable(paText));
        ++Errors;
    }
};

std::size_t EntriesIn(const std::string &paFolder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(paFolder), fs::directory_iterator()));
}

// Effects: kSets complete sets written into paFolder, each with a still the window can show;
// returns their files.
QStringList WriteSets(RecordingFolder &paFolder) {
    QStringList files;
    for (int index = 0; index < kSets; ++index)
        files << paFolder.CompleteSet(QStringLiteral("cam_%1_1200").arg(index), Qt::darkCyan);
    return files;
}

// Effects: the rounds through the window; returns each round's milliseconds, or none when a round
// went wrong. paSettledMb and paEndMb take the memory after kSettleRounds and at the end.
std::vector<double> ThroughTheWindow(int paRounds, double &paSettledMb, double &paEndMb) {
    RecordingFolder here;
    TemporaryFolder there;
    FolderDialogs dialogs;
    dialogs.Files = WriteSets(here);
    dialogs.Folder = QString::fromStdString(there.Path());
    TForm1 form(&dialogs);
    form.FilePatience = std::chrono::seconds(10);
    form.OpenFiles->trigger();
    std::vector<double> rounds;
    if (form.ListOfGroups->GetCount() != kSets)
        return {};
    for (int round = 0; round < paRounds; ++round) {
        const Clock::time_point start = Clock::now();
        form.Verdict->Move->trigger();
        form.UndoDelete->trigger();
        rounds.push_back(Milliseconds(Clock::now() - start));
        QCoreApplication::processEvents();
        if (form.ListOfGroups->GetCount() != kSets || EntriesIn(there.Path()) != 0 ||
            dialogs.Errors != 0) {
            std::fprintf(stderr, "round %d did not move the set there and back\n", round + 1);
            return {};
        }
        if (round + 1 == kSettleRounds)
            paSettledMb = ProcessMemory::ResidentMb();
    }
    paEndMb = ProcessMemory::ResidentMb();
    return rounds;
}

// The same rounds by the mover alone, on this thread.
std::vector<double> MoverAlone(int paRounds) {
    RecordingFolder here;
    TemporaryFolder there;
    std::vector<std::u16string> paths;
    for (const QString &file : WriteSets(here))
        paths.push_back(file.toStdU16String());
    GroupCollection filing;
    filing.AddFilesToGroups(paths);
    std::unique_ptr<tGroup> set = filing.TakeGroup(filing.Head());
    std::vector<double> rounds;
    for (int round = 0; round < paRounds; ++round) {
        const Clock::time_point start = Clock::now();
        std::vector<std::unique_ptr<tGroup>> batch;
        batch.push_back(std::move(set));
        std::vector<SetMove> back = UndoMove(MoveSets(std::move(batch), there.Path()));
        rounds.push_back(Milliseconds(Clock::now() - start));
        if (!back.front().Moved) {
            std::fprintf(stderr, "the mover alone did not move the set back\n");
            return {};
        }
        set = std::move(back.front().Set);
    }
    return rounds;
}
} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : SmokeOr(kSettleRounds + 10, 500);
    double settled = 0;
    double end = 0;
    const std::vector<double> window = ThroughTheWindow(rounds, settled, end);
    const std::vector<double> alone = MoverAlone(rounds);
    if (window.empty() || alone.empty())
        return 1;
    const double windowMedian = Percentile(window, 0.5);
    const double aloneMedian = Percentile(alone, 0.5);
    std::printf("verdicts move_and_back rounds=%d window_median_ms=%.2f window_p90_ms=%.2f "
                "mover_median_ms=%.2f mover_p90_ms=%.2f ratio=%.2f\n",
                rounds, windowMedian, Percentile(window, 0.9), aloneMedian, Percentile(alone, 0.9),
                windowMedian / aloneMedian);
    const double growth = end - settled;
    std::printf("verdicts memory rounds=%d rss_mb=%.1f growth_mb=%.2f goal<=%.1f met=%s\n", rounds,
                end, growth, kGoalMemoryGrowthMb, growth <= kGoalMemoryGrowthMb ? "yes" : "no");
    return 0;
}
