// Deleting the files of sets off the calling thread, and reporting what stays on disk.
#include "FileNameBytes.h"
#include "Kind.h"
#include "RecordingFolder.h"
#include "SetDeleter.h"
#include "SetFiles.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <cerrno>

// Hands two sets to a SetDeleter in one batch while a third set stays in the same folder, then
// compares the reported leftovers and the folder's listing with what should remain. The data rows
// run the same body twice, taking the answer from Wait or from the Deleted signal. The metatype
// declaration lets that signal's argument be unpacked from the spy's QVariant.
Q_DECLARE_METATYPE(std::vector<UndeletedFile>)

namespace {
using namespace std::chrono_literals;
constexpr int SignalDeadlineMs = 10000;

std::unique_ptr<tGroup> Set(const QStringList &paFiles) {
    auto set = std::make_unique<tGroup>();
    for (const QString &file : paFiles) {
        const std::u16string path = file.toStdU16String();
        const KindInfo *kind = KindOfPath(path);
        // A path of no known kind is filed as Jpg.
        SetFileAsOnDisk(*set, kind == nullptr ? Kind::Jpg : kind->Value, path);
    }
    return set;
}
} // namespace

class SetDeleterTest : public QObject {
    Q_OBJECT

private slots:
    // Waited for, a batch hands back what it left; not waited for, the same comes through Deleted,
    // and Idle follows once nothing is under way.
    void batchesReportWhatStaysOnDisk_data() {
        QTest::addColumn<bool>("waited");
        QTest::newRow("waited for") << true;
        QTest::newRow("reported later") << false;
    }
    void batchesReportWhatStaysOnDisk() {
        QFETCH(bool, waited);
        RecordingFolder folder;
        const QStringList first = folder.CompleteSet("a_1_1", Qt::red);
        // A directory stands where the set's xml file would be, so unlinking it fails with EISDIR
        // while b_1_1.avi beside it can go.
        QVERIFY(QDir(folder.Root()).mkdir("b_1_1.xml"));
        const QStringList second = {folder.Plain("b_1_1.avi"), folder.Path("b_1_1.xml")};
        const QStringList kept = folder.CompleteSet("c_1_1", Qt::blue);

        SetDeleter deleter;
        // Both spies are connected before Delete, so no signal is missed.
        QSignalSpy deleted(&deleter, &SetDeleter::Deleted);
        QSignalSpy idle(&deleter, &SetDeleter::Idle);
        std::vector<std::unique_ptr<tGroup>> sets;
        sets.push_back(Set(first));
        sets.push_back(Set(second));
        const quint64 batch = deleter.Delete(std::move(sets));
        QVERIFY(deleter.IsBusy());

        std::vector<UndeletedFile> left;
        if (waited) {
            std::optional<std::vector<UndeletedFile>> answer = deleter.Wait(batch, 10s);
            QVERIFY(answer.has_value());
            left = *answer;
        } else {
            QVERIFY(deleted.wait(SignalDeadlineMs));
            left = deleted.at(0).at(0).value<std::vector<UndeletedFile>>();
        }
        // The inner parentheses keep the commas in the braces from splitting the macro's argument.
        QVERIFY((left == std::vector<UndeletedFile>{{second.at(1).toStdU16String(), EISDIR}}));
        QTRY_COMPARE_WITH_TIMEOUT(idle.size(), 1, SignalDeadlineMs);
        QVERIFY(!deleter.IsBusy());
        // The wait for Idle ran the event loop, so a Deleted sent besides Wait's answer would be
        // counted here.
        QCOMPARE(deleted.size(), waited ? 0 : 1);
        QStringList expected;
        for (const QString &path : kept)
            expected << QFileInfo(path).fileName();
        expected << "b_1_1.xml";
        // b_1_1.xml was appended last but sorts before the c_1_1 names.
        expected.sort();
        QCOMPARE(folder.Listing(), expected);
    }
};

QTEST_MAIN(SetDeleterTest)
#include "test_set_deleter.moc"
