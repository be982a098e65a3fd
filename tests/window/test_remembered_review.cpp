// The review remembered for a folder through the real window: what a session saw, kept, showed,
// fitted and described comes back when the folder is opened again; a damaged or older review is
// set aside with a note; --fresh reads and writes none; and a kept set survives the question.
#include "DescriptionPanel.h"
#include "ReviewKeeper.h"
#include "ReviewStateText.h"
#include "ReviewText.h"
#include "StateFolder.h"
#include "StatusBar.h"
#include "TemporaryFolder.h"
#include "Verdicts.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>

namespace {
constexpr int PathPanel = 1;
} // namespace

class RememberedReviewTest : public WindowTestBase {
    Q_OBJECT

    std::unique_ptr<TemporaryFolder> fState; // the user's state folder, made anew for every test

    // Six complete sets cam_1216-0800_gate ... in the folder.
    void MakeSets() {
        for (int index = 0; index < 6; ++index)
            fFolder->CompleteSet(QStringLiteral("cam_1216-080%1_gate").arg(index), Qt::gray);
    }
    // Effects: a window as the program makes it, its reviews in the test's state folder (none
    // with paFresh), on the folder.
    void Open(bool paFresh = false) {
        fForm = new TForm1(&fDialogs);
        fForm->FilePatience = TestFilePatience;
        fForm->RushInterval = std::chrono::milliseconds(0);
        fForm->Verdict->SeenAfter = std::chrono::milliseconds(1);
        fForm->Review->UseStateFolder(paFresh ? std::string() : fState->Path());
        fForm->show();
        QVERIFY(QTest::qWaitForWindowActive(fForm));
        fForm->OpenNamedPaths({fFolder->Root()}, fFolder->Root());
    }
    // Effects: the window goes, as closing the program takes it.
    void Close() {
        fForm->close();
        delete fForm;
        fForm = nullptr;
    }
    QString Shown() const {
        const QString prefix = QString::fromStdU16String(fForm->ActiveGroup->Prefix());
        return prefix.mid(prefix.lastIndexOf('/') + 1);
    }
    tGroup *Set(int paIndex) const {
        return fForm->ListOfGroups->GetGroup(
            fFolder->Path(QStringLiteral("cam_1216-080%1").arg(paIndex)).toStdU16String());
    }
    // The review file of the folder, as the window names it.
    QString ReviewFile() const {
        return QString::fromStdString(fState->Path() + '/' +
                                      ReviewFileName(fFolder->Root().toStdString() + '/'));
    }

private slots:
    void init() {
        fDialogs = ScriptedDialogs();
        fFolder = new RecordingFolder;
        fState = std::make_unique<TemporaryFolder>();
        MakeSets();
    }
    void cleanup() {
        delete fForm;
        fForm = nullptr;
        delete fFolder;
        fFolder = nullptr;
        fState.reset();
    }

    // Seen and kept marks, the shown set, fit and the panel come back with the folder.
    void aFolderOpensWhereItsReviewLeftIt() {
        Open();
        QCOMPARE(Shown(), QStringLiteral("cam_1216-0800"));
        QTest::keyClick(fForm, Qt::Key_PageDown);
        QTRY_VERIFY(Set(1)->IsSeen());
        QTest::keyClick(fForm, Qt::Key_K);
        QVERIFY(Set(1)->IsKept());
        QTest::keyClick(fForm, Qt::Key_PageDown);
        QTest::keyClick(fForm, Qt::Key_PageDown);
        QTRY_VERIFY(Set(3)->IsSeen());
        QTest::keyClick(fForm, Qt::Key_F);
        QTest::keyClick(fForm, Qt::Key_I);
        QVERIFY(fForm->FitPicture->isChecked());
        // Written a moment after the changes, off the window's thread.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ReviewFile()), ArrivalDeadlineMs);
        Close();

        Open();
        QCOMPARE(Shown(), QStringLiteral("cam_1216-0803"));
        QVERIFY(Set(1)->IsKept() && Set(1)->IsSeen());
        QVERIFY(Set(3)->IsSeen());
        QVERIFY(!Set(2)->IsSeen() && !Set(2)->IsKept() && !Set(4)->IsSeen());
        QVERIFY(fForm->FitPicture->isChecked());
        QVERIFY(fForm->DescriptionPane->ShowDescription->isChecked());
        const int seen = fForm->Verdict->SeenCount();
        QVERIFY(seen >= 2);
        QCOMPARE(fForm->StatusBar1->PanelText(PathPanel),
                 ReviewText::BackAt(QStringLiteral("cam_1216-0803"), 4, 6, seen));
        // A kept set stays kept: Delete leaves it.
        QTest::keyClick(fForm, Qt::Key_Home);
        QTest::keyClick(fForm, Qt::Key_PageDown);
        QTest::keyClick(fForm, Qt::Key_Delete);
        QCOMPARE(fForm->ListOfGroups->GetCount(), 6);
    }

    // Marks of sets gone from disk meanwhile are dropped; the shown set, when gone, gives way to
    // the first.
    void marksOfSetsGoneAreDropped() {
        Open();
        QTest::keyClick(fForm, Qt::Key_PageDown);
        QTest::keyClick(fForm, Qt::Key_K);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ReviewFile()), ArrivalDeadlineMs);
        Close();
        for (const char *kind : {".avi", ".xml", ".bmp", ".jpg"})
            QVERIFY(QFile::remove(fFolder->Path(QStringLiteral("cam_1216-0801_gate") + kind)));
        Open();
        QCOMPARE(fForm->ListOfGroups->GetCount(), 5);
        QCOMPARE(Shown(), QStringLiteral("cam_1216-0800"));
        Close();
        const ReviewLoad load = LoadReview(fState->Path(), fFolder->Root().toStdString() + '/',
                                           UnreadableReview::Leave);
        QVERIFY(load.Read);
        for (const auto &mark : load.State.Marks())
            QVERIFY(mark.first.find("0801") == std::string::npos);
    }

    // A review that is damaged, or of another version, is set aside with a note; the folder
    // opens as new.
    void aDamagedReviewIsSetAside_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("asideEnding");
        QTest::newRow("garbage") << QByteArray("\x01\x02 not a review\n") << QString(".damaged-");
        QTest::newRow("another version")
            << (QByteArray(ReviewStateMagic.data(), int(ReviewStateMagic.size())) + " 99\n")
            << QString(".old-version-");
    }
    void aDamagedReviewIsSetAside() {
        QFETCH(QByteArray, content);
        QFETCH(QString, asideEnding);
        QVERIFY(QDir().mkpath(QFileInfo(ReviewFile()).absolutePath()));
        QFile file(ReviewFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        Open();
        QCOMPARE(fForm->ListOfGroups->GetCount(), 6);
        QCOMPARE(Shown(), QStringLiteral("cam_1216-0800"));
        QVERIFY(!fForm->StatusBar1->PanelText(PathPanel).isEmpty());
        QVERIFY(!QFile::exists(ReviewFile()));
        const QStringList aside =
            QDir(QFileInfo(ReviewFile()).absolutePath())
                .entryList({QFileInfo(ReviewFile()).fileName() + asideEnding + "*"});
        QCOMPARE(aside.size(), 1);
    }

    // --fresh: nothing is read, and nothing is written.
    void freshReadsAndWritesNone() {
        Open();
        QTest::keyClick(fForm, Qt::Key_PageDown);
        QTest::keyClick(fForm, Qt::Key_K);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ReviewFile()), ArrivalDeadlineMs);
        Close();
        const QByteArray before = [&] {
            QFile file(ReviewFile());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        Open(true);
        QCOMPARE(Shown(), QStringLiteral("cam_1216-0800"));
        QVERIFY(!Set(1)->IsKept());
        QTest::keyClick(fForm, Qt::Key_PageDown);
        QTest::keyClick(fForm, Qt::Key_PageDown);
        Close();
        QFile file(ReviewFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    // The question after opening never deletes a set the review keeps.
    void theQuestionSparesAKeptSet() {
        Open();
        QTest::keyClick(fForm, Qt::Key_PageDown);
        QTest::keyClick(fForm, Qt::Key_K);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ReviewFile()), ArrivalDeadlineMs);
        Close();
        // Sets 1 (kept) and 2 lose their clips: both incomplete.
        QVERIFY(QFile::remove(fFolder->Path("cam_1216-0801_gate.avi")));
        QVERIFY(QFile::remove(fFolder->Path("cam_1216-0802_gate.avi")));
        fDialogs.QuestionAnswers.append(mrYes);
        Open();
        QCOMPARE(fDialogs.Questions.size(), 1);
        CarryOutDeletes();
        QVERIFY(Set(1) != nullptr && Set(1)->IsKept());
        QVERIFY(Set(2) == nullptr);
        QVERIFY(QFile::exists(fFolder->Path("cam_1216-0801_gate.jpg")));
        QVERIFY(!QFile::exists(fFolder->Path("cam_1216-0802_gate.jpg")));
    }
};

QTEST_MAIN(RememberedReviewTest)
#include "test_remembered_review.moc"
