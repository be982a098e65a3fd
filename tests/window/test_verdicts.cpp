// The verdicts beyond delete through the real window: a set seen after its rest, N to the next
// one not seen, K keeping a set from every delete, M moving sets into a folder and Ctrl+Z moving
// the latest move back.
#include "ColourClip.h"
#include "FailureText.h"
#include "OtherFileSystem.h"
#include "OverviewGrid.h"
#include "OverviewText.h"
#include "OverviewView.h"
#include "PlayedClip.h"
#include "SetMoveWorker.h"
#include "StatusBar.h"
#include "StoryboardView.h"
#include "VerdictText.h"
#include "WindowTestSupport.h"
#include "WindowText.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <cerrno>
#include <memory>
#include <unistd.h>

namespace {
constexpr int PathPanel = 1;
// The sets' prefixes' names, as MakeThreeSets makes them.
const char *const SetNames[] = {"cam_a", "cam_b", "cam_c"};
} // namespace

class VerdictsTest : public WindowTestBase {
    Q_OBJECT

private:
    SetFiles fSets;
    std::unique_ptr<TemporaryFolder> fTargets; // where sets are moved to, made by each test

    void OpenThreeSets() {
        fSets = MakeThreeSets();
        fDialogs.OpenAnswers = {fSets.Files};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        QCOMPARE(fForm->ListOfGroups->GetCount(), 3);
    }
    void Key(int paKey, Qt::KeyboardModifiers paModifiers = Qt::NoModifier) {
        QTest::keyClick(fForm, static_cast<Qt::Key>(paKey), paModifiers);
    }
    QString Shown() const {
        return fForm->ActiveGroup == nullptr ? QString()
                                             : WindowText::SetName(fForm->ActiveGroup->Prefix());
    }
    tGroup *Set(int paIndex) const {
        return fForm->ListOfGroups->GetGroup(fFolder->Path(SetNames[paIndex]).toStdU16String());
    }
    QString PathPanelText() const { return fForm->StatusBar1->PanelText(PathPanel); }
    // The names in paFolder, sorted.
    static QStringList Names(const QString &paFolder) {
        return QDir(paFolder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    static QStringList FilesOf(const char *paStem) {
        QStringList names;
        for (const char *kind : {"avi", "bmp", "jpg", "xml"})
            names << QStringLiteral("%1.%2").arg(QLatin1String(paStem), QLatin1String(kind));
        return names;
    }
    QString Target() const { return QString::fromStdString(fTargets->Path()); }
    // Effects: a target folder on the recordings' file system, or on another; false when the
    // machine has no other.
    bool MakeTarget(bool paAcross) {
        if (!paAcross) {
            fTargets = std::make_unique<TemporaryFolder>();
            return true;
        }
        const std::string base = OtherFileSystemBase(fFolder->Root().toStdString());
        if (base.empty())
            return false;
        fTargets = std::make_unique<TemporaryFolder>(base);
        return true;
    }
    void WaitForMoves() {
        QTRY_VERIFY_WITH_TIMEOUT(!fForm->Verdict->Mover->IsBusy(), ArrivalDeadlineMs);
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() {
        CloseWindow();
        fTargets.reset();
    }

    // A set rested on counts as seen, and the title counts it; sets passed over on the way do
    // not, nor does a set looked at in the overview.
    void setRestedOnIsSeen() {
        fForm->Verdict->SeenAfter = std::chrono::milliseconds(50);
        OpenThreeSets();
        QTRY_VERIFY_WITH_TIMEOUT(Set(0)->IsSeen(), ArrivalDeadlineMs);
        QCOMPARE(fForm->windowTitle(), WindowText::TitleFor("cam_a", 1, 3, 1));
        // Walked past without an event between the steps: no rest on cam_b.
        fForm->Verdict->SeenAfter = std::chrono::hours(1);
        fForm->NextGroup->trigger();
        fForm->Verdict->SeenAfter = std::chrono::milliseconds(50);
        fForm->NextGroup->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(Set(2)->IsSeen(), ArrivalDeadlineMs);
        QVERIFY(!Set(1)->IsSeen());
        QCOMPARE(fForm->windowTitle(), WindowText::TitleFor("cam_c", 3, 3, 2));
        // In the overview the cursor's set is not looked at closely enough.
        fForm->PrevGroup->trigger();
        Key(Qt::Key_G);
        QVERIFY(fForm->IsOverviewShown());
        QTest::qWait(200);
        QVERIFY(!Set(1)->IsSeen());
        // Its cell carries the quiet mark of the seen sets.
        QCOMPARE(fForm->Overview->Grid1->Cell(0).Seen, true);
        QCOMPARE(fForm->Overview->Grid1->Cell(1).Seen, false);
        QCOMPARE(fForm->Overview->Grid1->Cell(2).Seen, true);
    }

    // A clip played counts its set seen at once, and so does its storyboard shown.
    void clipOrStoryboardIsSeen() {
        QStringList files;
        for (const char *stem : {"cam_a_1200", "cam_b_1200"}) {
            const QString clip = fFolder->Path(QLatin1String(stem) + ".avi");
            const QString failure = ColourClip::Make(clip, {ColourClip::Codec::Mjpeg, 16, 8, 1});
            if (!failure.isEmpty())
                QSKIP(qPrintable(failure));
            files << clip << fFolder->Still(QLatin1String(stem) + ".jpg", Qt::gray);
        }
        fDialogs.OpenAnswers = {files};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        QCOMPARE(fForm->ListOfGroups->GetCount(), 2);
        Key(Qt::Key_Return);
        QVERIFY(fForm->Clip->IsOpen());
        QVERIFY(Set(0)->IsSeen());
        Key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!fForm->Clip->IsOpen(), ArrivalDeadlineMs);
        Key(Qt::Key_PageDown);
        QVERIFY(!Set(1)->IsSeen());
        Key(Qt::Key_S);
        QVERIFY(fForm->IsStoryboardShown());
        QVERIFY(Set(1)->IsSeen());
        QCOMPARE(fForm->windowTitle(), WindowText::TitleFor("cam_b", 2, 2, 2));
    }

    // N shows the next set not seen after the shown one, in ring order; when every later one is,
    // the status bar says so and the shown set stays.
    void nextUnseenSkipsTheSeen() {
        OpenThreeSets();
        fForm->Verdict->See(*Set(1));
        Key(Qt::Key_N);
        QCOMPARE(Shown(), QStringLiteral("cam_c"));
        Key(Qt::Key_N);
        QCOMPARE(Shown(), QStringLiteral("cam_c"));
        QCOMPARE(PathPanelText(), QString::fromUtf8(VerdictText::AllLaterSeen));
        // Seen before the shown one does not count: N looks on, not around.
        fForm->FirstGroup->trigger();
        fForm->Verdict->See(*Set(2));
        Key(Qt::Key_N);
        QCOMPARE(Shown(), QStringLiteral("cam_a"));
        QCOMPARE(PathPanelText(), QString::fromUtf8(VerdictText::AllLaterSeen));
    }

    // K keeps the shown set: its badge shows, Delete leaves it and says why; K again lets it go.
    void keptSetIsNotDeleted() {
        OpenThreeSets();
        Key(Qt::Key_K);
        QVERIFY(Set(0)->IsKept());
        QVERIFY(fForm->Verdict->KeptBadge->isVisible());
        const QStringList before = fFolder->Listing();
        Key(Qt::Key_Delete);
        QCOMPARE(Shown(), QStringLiteral("cam_a"));
        QCOMPARE(fForm->ListOfGroups->GetCount(), 3);
        QCOMPARE(PathPanelText(), VerdictText::KeptNote("cam_a"));
        QVERIFY(fForm->Pending->IsEmpty());
        // The badge is the shown set's alone.
        Key(Qt::Key_PageDown);
        QVERIFY(!fForm->Verdict->KeptBadge->isVisible());
        Key(Qt::Key_PageUp);
        QVERIFY(fForm->Verdict->KeptBadge->isVisible());
        Key(Qt::Key_K);
        QVERIFY(!Set(0)->IsKept());
        QVERIFY(!fForm->Verdict->KeptBadge->isVisible());
        Key(Qt::Key_Delete);
        QCOMPARE(Shown(), QStringLiteral("cam_b"));
        CarryOutDeletes();
        QCOMPARE(fFolder->Listing().size(), before.size() - 4);
    }

    // The overview's K keeps the marked sets; its bulk delete leaves them out and says how many,
    // Yes deleting the rest alone.
    void bulkDeleteLeavesKeptSetsOut() {
        OpenThreeSets();
        Key(Qt::Key_G);
        Key(Qt::Key_Right);
        Key(Qt::Key_Space);
        Key(Qt::Key_K);
        QVERIFY(Set(1)->IsKept());
        QVERIFY(!Set(0)->IsKept() && !Set(2)->IsKept());
        QCOMPARE(fForm->Overview->Grid1->Cell(1).Kept, true);
        QCOMPARE(fForm->Overview->Grid1->Cell(0).Kept, false);
        // The overview's cells carry the badge; the single view's stands aside.
        QVERIFY(!fForm->Verdict->KeptBadge->isVisible());
        Key(Qt::Key_A, Qt::ControlModifier);
        fDialogs.QuestionAnswers = {mrYes};
        Key(Qt::Key_Delete);
        QCOMPARE(fDialogs.Questions, QStringList{OverviewText::DeleteQuestion(2, 8, 1)});
        CarryOutDeletes();
        QCOMPARE(Prefixes(*fForm), QStringList{fFolder->Path("cam_b")});
        QCOMPARE(fFolder->Listing(), FilesOf("cam_b_1200"));
        // With only kept sets marked nothing is asked and nothing goes.
        Key(Qt::Key_Delete);
        QCOMPARE(fDialogs.Questions.size(), 1);
        QCOMPARE(fForm->ListOfGroups->GetCount(), 1);
        QCOMPARE(PathPanelText(), VerdictText::KeptNote("cam_b"));
    }

    // M moves the shown set with every file into the folder asked for at the first M, within a
    // file system and across one; later Ms use it again, Shift+M asks anew, and Ctrl+Z moves the
    // latest move back where its set stood.
    void moveIntoAFolderAndBack_data() {
        QTest::addColumn<bool>("across");
        QTest::newRow("within a file system") << false;
        QTest::newRow("across file systems") << true;
    }
    void moveIntoAFolderAndBack() {
        QFETCH(bool, across);
        if (!MakeTarget(across))
            QSKIP("no second file system to move sets across");
        OpenThreeSets();
        fDialogs.FolderAnswers = {Target()};
        Set(0)->SetKept(true);
        Key(Qt::Key_M);
        QCOMPARE(fDialogs.ProposedFolders, QStringList{QString()});
        QCOMPARE(Names(Target()), FilesOf("cam_a_1200"));
        QCOMPARE(Shown(), QStringLiteral("cam_b"));
        QCOMPARE(fForm->ListOfGroups->GetCount(), 2);
        QCOMPARE(PathPanelText(), VerdictText::Moved(1, Target()));
        // The next M moves into the same folder without asking.
        Key(Qt::Key_M);
        QCOMPARE(fDialogs.ProposedFolders.size(), 1);
        QCOMPARE(Names(Target()), FilesOf("cam_a_1200") + FilesOf("cam_b_1200"));
        QCOMPARE(Shown(), QStringLiteral("cam_c"));

        Key(Qt::Key_Z, Qt::ControlModifier);
        WaitForMoves();
        QCOMPARE(Names(Target()), FilesOf("cam_a_1200"));
        QCOMPARE(Shown(), QStringLiteral("cam_b"));
        QCOMPARE(Prefixes(*fForm), (QStringList{fFolder->Path("cam_b"), fFolder->Path("cam_c")}));
        QCOMPARE(fFolder->Listing(), FilesOf("cam_b_1200") + FilesOf("cam_c_1200"));
        // Only the latest move comes back.
        QVERIFY(!fForm->UndoDelete->isEnabled());

        // Shift+M asks again, proposing the folder used, and a cancelled question moves nothing.
        fDialogs.FolderAnswers = {std::nullopt};
        Key(Qt::Key_M, Qt::ShiftModifier);
        QCOMPARE(fDialogs.ProposedFolders, (QStringList{QString(), Target()}));
        QCOMPARE(fForm->ListOfGroups->GetCount(), 2);
        QVERIFY(fDialogs.Errors.isEmpty());
    }

    // More files than a moment moves show their progress, the window answering meanwhile.
    void largeMoveShowsItsProgress() {
        QVERIFY(MakeTarget(false));
        constexpr int Sets = 520; // two files each: above the 1,000 files that show progress
        QStringList files;
        for (int index = 0; index < Sets; ++index) {
            const QString stem = QStringLiteral("cam_%1_1200").arg(index, 3, 10, QLatin1Char('0'));
            files << fFolder->Plain(stem + ".avi") << fFolder->Plain(stem + ".xml");
        }
        fDialogs.OpenAnswers = {files};
        fDialogs.QuestionAnswers = {mrNo};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        QCOMPARE(fForm->ListOfGroups->GetCount(), Sets);
        Key(Qt::Key_G);
        Key(Qt::Key_A, Qt::ControlModifier);
        fDialogs.FolderAnswers = {Target()};
        Key(Qt::Key_M);
        if (fForm->Verdict->Mover->IsBusy())
            QVERIFY2(PathPanelText().startsWith(VerdictText::MovingFiles(0, 0).section(u' ', 0, 0)),
                     qPrintable(PathPanelText()));
        // The sets left the ring at once; the window answers while their files move.
        QVERIFY(fForm->ListOfGroups->IsEmpty());
        QVERIFY(fForm->BitBtn4->isEnabled());
        WaitForMoves();
        QTRY_COMPARE_WITH_TIMEOUT(PathPanelText(), VerdictText::Moved(Sets, Target()),
                                  ArrivalDeadlineMs);
        QCOMPARE(Names(Target()).size(), 2 * Sets);
        QVERIFY(fFolder->Listing().isEmpty());
        QVERIFY(fDialogs.Errors.isEmpty());
    }

    // Other files opened after a move leave it where it went: Ctrl+Z no longer moves it back.
    void openingOtherFilesEndsTheMovesUndo() {
        QVERIFY(MakeTarget(false));
        OpenThreeSets();
        fDialogs.FolderAnswers = {Target()};
        Key(Qt::Key_M);
        QVERIFY(fForm->UndoDelete->isEnabled());
        fDialogs.OpenAnswers = {fSets.Files.mid(4)};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        QCOMPARE(fForm->ListOfGroups->GetCount(), 2);
        QVERIFY(!fForm->UndoDelete->isEnabled());
        Key(Qt::Key_Z, Qt::ControlModifier);
        WaitForMoves();
        QCOMPARE(Names(Target()), FilesOf("cam_a_1200"));
        QCOMPARE(fForm->ListOfGroups->GetCount(), 2);
    }

    // The overview moves its marked sets, and the set after them is the cursor's; a kept set
    // keeps its verdict where it went and when it comes back.
    void overviewMovesTheMarkedSets() {
        QVERIFY(MakeTarget(false));
        OpenThreeSets();
        Key(Qt::Key_G);
        Key(Qt::Key_Space);
        Key(Qt::Key_K);
        Key(Qt::Key_Right);
        Key(Qt::Key_Right);
        Key(Qt::Key_Space);
        fDialogs.FolderAnswers = {Target()};
        Key(Qt::Key_M);
        QCOMPARE(Names(Target()), FilesOf("cam_a_1200") + FilesOf("cam_c_1200"));
        QCOMPARE(Shown(), QStringLiteral("cam_b"));
        QCOMPARE(PathPanelText(), VerdictText::Moved(2, Target()));
        Key(Qt::Key_Z, Qt::ControlModifier);
        WaitForMoves();
        QCOMPARE(Prefixes(*fForm), (QStringList{fFolder->Path("cam_a"), fFolder->Path("cam_b"),
                                                fFolder->Path("cam_c")}));
        QVERIFY(Set(0)->IsKept());
        QVERIFY(!Set(2)->IsKept());
        QVERIFY(Names(Target()).isEmpty());
    }

    // A set whose name is taken in the folder stays whole where it stood, in the ring, and is
    // reported; nothing in the folder is written over.
    void setWhoseNameIsTakenStays() {
        QVERIFY(MakeTarget(false));
        OpenThreeSets();
        QFile taken(Target() + "/cam_a_1200.jpg");
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("someone else's");
        taken.close();
        fDialogs.FolderAnswers = {Target()};
        const QStringList before = fFolder->Listing();
        Key(Qt::Key_M);
        WaitForMoves();
        QCOMPARE(fFolder->Listing(), before);
        QCOMPARE(Names(Target()), QStringList{"cam_a_1200.jpg"});
        QCOMPARE(fForm->ListOfGroups->GetCount(), 3);
        QCOMPARE(Shown(), QStringLiteral("cam_a"));
        QCOMPARE(fDialogs.Errors.size(), 1);
        QCOMPARE(
            fDialogs.Errors.front(),
            UnmovedFilesText({{fFolder->Path("cam_a_1200.jpg").toStdU16String(), EEXIST}}, false));
        QVERIFY(!fForm->UndoDelete->isEnabled());
    }

    // A folder that refuses new files leaves every set where it stood, reported.
    void folderThatRefusesLeavesTheSets() {
        QVERIFY(MakeTarget(false));
        FolderLock lock(fTargets->Path());
        if (!lock.Locked())
            QSKIP("the folder cannot be made read-only here");
        OpenThreeSets();
        fDialogs.FolderAnswers = {Target()};
        const QStringList before = fFolder->Listing();
        Key(Qt::Key_M);
        WaitForMoves();
        QCOMPARE(fFolder->Listing(), before);
        QCOMPARE(fForm->ListOfGroups->GetCount(), 3);
        QCOMPARE(fDialogs.Errors.size(), 1);
        // Without write permission the system says EACCES; an immutable folder, EPERM.
        QCOMPARE(fDialogs.Errors.front(),
                 UnmovedFilesText({{fFolder->Path("cam_a_1200.avi").toStdU16String(),
                                    ::geteuid() != 0 ? EACCES : EPERM}},
                                  false));
        QCOMPARE(Shown(), QStringLiteral("cam_a"));
        QVERIFY(Names(Target()).isEmpty());
    }

    // Ctrl+Z takes back the latest of a delete waiting and a move, whichever came last.
    void undoTakesTheLatestOfDeleteAndMove_data() {
        QTest::addColumn<bool>("moveFirst");
        QTest::newRow("delete, then move") << false;
        QTest::newRow("move, then delete") << true;
    }
    void undoTakesTheLatestOfDeleteAndMove() {
        QFETCH(bool, moveFirst);
        QVERIFY(MakeTarget(false));
        OpenThreeSets();
        fDialogs.FolderAnswers = {Target()};
        Key(moveFirst ? Qt::Key_M : Qt::Key_Delete);
        Key(moveFirst ? Qt::Key_Delete : Qt::Key_M);
        QCOMPARE(fForm->ListOfGroups->GetCount(), 1);
        Key(Qt::Key_Z, Qt::ControlModifier);
        WaitForMoves();
        // The second of the two is back; the first still holds.
        QCOMPARE(Prefixes(*fForm), (QStringList{fFolder->Path("cam_b"), fFolder->Path("cam_c")}));
        QCOMPARE(Names(Target()), moveFirst ? FilesOf("cam_a_1200") : QStringList());
        QCOMPARE(fForm->Pending->IsEmpty(), moveFirst);
        Key(Qt::Key_Z, Qt::ControlModifier);
        WaitForMoves();
        QCOMPARE(fForm->ListOfGroups->GetCount(), 3);
        QVERIFY(Names(Target()).isEmpty());
        QVERIFY(!fForm->UndoDelete->isEnabled());
    }
};

QTEST_MAIN(VerdictsTest)
#include "test_verdicts.moc"
