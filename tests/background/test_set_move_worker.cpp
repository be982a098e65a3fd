// Moving sets into a folder and back off the calling thread, the outcome handed back on it.
#include "GroupCollection.h"
#include "RecordingFolder.h"
#include "SetMoveWorker.h"
#include "TemporaryFolder.h"

#include <QDir>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

namespace {
using namespace std::chrono_literals;
constexpr int SignalDeadlineMs = 10000;

// Effects: paFiles, of one prefix, filed as the window files them, its folder held.
std::unique_ptr<tGroup> Set(const QStringList &paFiles) {
    GroupCollection filing;
    std::vector<std::u16string> paths;
    for (const QString &file : paFiles)
        paths.push_back(file.toStdU16String());
    filing.AddFilesToGroups(paths);
    return filing.TakeGroup(filing.Head());
}

QStringList Names(const std::string &paFolder) {
    return QDir(QString::fromStdString(paFolder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
} // namespace

class SetMoveWorkerTest : public QObject {
    Q_OBJECT

private slots:
    // Waited for, a batch hands back its outcome; not waited for, the same comes to Finished on
    // the owner's thread, and Idle follows. Moved back, the files stand where they stood.
    void batchesMoveAndComeBack_data() {
        QTest::addColumn<bool>("waited");
        QTest::newRow("waited for") << true;
        QTest::newRow("handed back later") << false;
    }
    void batchesMoveAndComeBack() {
        QFETCH(bool, waited);
        RecordingFolder folder;
        const QStringList first = folder.CompleteSet("a_1_1", Qt::red);
        const QStringList second = folder.CompleteSet("b_1_1", Qt::blue);
        const QStringList before = folder.Listing();
        TemporaryFolder target;

        SetMoveWorker worker;
        std::vector<std::pair<quint64, std::vector<SetMove>>> finished;
        QThread *finishedOn = nullptr;
        worker.Finished = [&](quint64 paBatch, std::vector<SetMove> paOutcome) {
            finishedOn = QThread::currentThread();
            finished.emplace_back(paBatch, std::move(paOutcome));
        };
        QSignalSpy idle(&worker, &SetMoveWorker::Idle);
        std::vector<std::unique_ptr<tGroup>> sets;
        sets.push_back(Set(first));
        sets.push_back(Set(second));
        const quint64 batch = worker.Move(std::move(sets), target.Path());
        QVERIFY(worker.IsBusy());
        QCOMPARE(worker.Progression().Total, 8u);

        std::vector<SetMove> outcome;
        if (waited) {
            std::optional<std::vector<SetMove>> got = worker.Wait(batch, 10s);
            QVERIFY(got.has_value());
            outcome = std::move(*got);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1u, SignalDeadlineMs);
            QCOMPARE(finished.front().first, batch);
            QCOMPARE(finishedOn, QThread::currentThread());
            outcome = std::move(finished.front().second);
        }
        QTRY_COMPARE_WITH_TIMEOUT(idle.size(), 1, SignalDeadlineMs);
        QVERIFY(!worker.IsBusy());
        QCOMPARE(outcome.size(), 2u);
        QVERIFY(outcome[0].Moved && outcome[1].Moved);
        QCOMPARE(Names(target.Path()), before);
        QVERIFY(folder.Listing().isEmpty());
        // Waited for, nothing more is handed over.
        QCOMPARE(finished.size(), waited ? 0u : 1u);

        const quint64 back = worker.MoveBack(std::move(outcome));
        std::optional<std::vector<SetMove>> returned = worker.Wait(back, 10s);
        QVERIFY(returned.has_value());
        QVERIFY((*returned)[0].Moved && (*returned)[1].Moved);
        QCOMPARE(folder.Listing(), before);
        QVERIFY(Names(target.Path()).isEmpty());
    }

    // The count goes on over the batches given until the worker is idle, and reaches their files.
    void progressCountsEveryBatchUntilIdle() {
        RecordingFolder folder;
        TemporaryFolder target;
        SetMoveWorker worker;
        QSignalSpy idle(&worker, &SetMoveWorker::Idle);
        std::vector<quint64> batches;
        for (int index = 0; index < 3; ++index) {
            std::vector<std::unique_ptr<tGroup>> sets;
            for (int set = 0; set < 50; ++set)
                sets.push_back(
                    Set({folder.Plain(QStringLiteral("c%1_%2_1.avi").arg(index).arg(set)),
                         folder.Plain(QStringLiteral("c%1_%2_1.xml").arg(index).arg(set))}));
            batches.push_back(worker.Move(std::move(sets), target.Path()));
        }
        QCOMPARE(worker.Progression().Total, 300u);
        // The last batch ends after the others: the count has reached every file by then.
        QVERIFY(worker.Wait(batches[0], 10s).has_value());
        QVERIFY(worker.Wait(batches[1], 10s).has_value());
        QCOMPARE(worker.Progression().Total, 300u);
        QVERIFY(worker.Progression().Handled >= 200u);
        QVERIFY(worker.Wait(batches[2], 10s).has_value());
        // Idle: the count starts anew.
        QCOMPARE(worker.Progression().Total, 0u);
        QTRY_VERIFY_WITH_TIMEOUT(!idle.isEmpty(), SignalDeadlineMs);
        QCOMPARE(Names(target.Path()).size(), 300);
    }
};

QTEST_MAIN(SetMoveWorkerTest)
#include "test_set_move_worker.moc"
