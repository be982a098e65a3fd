// Folders named on the command line are watched while their sets are open: recordings written
// into them join the ring as they are completed, files deleted by others leave it, and the
// operator's place stays where it is.
#include "FolderWatcher.h"
#include "Image.h"
#include "Notebook.h"
#include "StatusBar.h"
#include "StillBytes.h"
#include "WindowTestSupport.h"

#include <QDir>
#include <QImage>
#include <QRadioButton>

#include <algorithm>
#include <fstream>
#include <memory>

namespace {
// Generous: a loaded machine shared with other builds may be slow to deliver.
constexpr int Deadline = 30000;
const QString NoPicture = QStringLiteral("No picture found.");
const QString Incomplete = QStringLiteral("Set is not complete.");

// Copies as cp does: the copy is made, written and closed under its own name. (QFile::copy writes
// an unnamed file and links it in, which the kernel reports only as made.)
void CopyFile(const QString &paFrom, const QString &paTo) {
    std::ofstream(paTo.toStdString()) << std::ifstream(paFrom.toStdString()).rdbuf();
}

// Every set of the window's ring with its four fields, in ring order.
QStringList Ring(const TForm1 &paForm) {
    QStringList sets;
    const tGroup *head = paForm.ListOfGroups->Head();
    for (const tGroup *group = head; group != nullptr;
         group = GroupCollection::Succ(group) == head ? nullptr : GroupCollection::Succ(group))
        sets.append(QString::fromStdU16String(group->Prefix() + u" | " + group->AviFile() + u" " +
                                              group->XmlFile() + u" " + group->BmpFile() + u" " +
                                              group->JpgFile()));
    return sets;
}
} // namespace

class LiveFoldersTest : public WindowTestBase {
    Q_OBJECT

private:
    void OpenRoot() { fForm->OpenNamedPaths({fFolder->Root()}, fFolder->Root()); }
    QString Shown() const { return fForm->StatusBar1->PanelText(1); }
    QString Note() const { return fForm->StatusBar1->PanelText(0); }
    QRgb Middle() const { return fForm->Image1->Bitmap().pixel(360, 288); }
    QString Set(const char *paStem) const { return fFolder->Path(paStem); }

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    // A recording written file by file: each file joins its set once closed, the shown set's
    // still appears only then, and its last file makes it complete; nothing moves the place.
    void recordingWrittenFileByFile() {
        fFolder->Plain("cam_a_1200.avi");
        fFolder->Plain("cam_a_1200.xml");
        fFolder->Still("cam_a_1200.bmp", Qt::green);
        fDialogs.QuestionAnswers = {mrNo};
        OpenRoot();
        QCOMPARE(fDialogs.Questions.size(), 1);
        QCOMPARE(Shown(), NoPicture);
        QCOMPARE(Note(), Incomplete);
        QCOMPARE(Controls(*fForm), QString("0000111"));

        QFile still(fFolder->Path("cam_a_1200.jpg"));
        QVERIFY(still.open(QIODevice::WriteOnly));
        const QByteArray bytes = EncodedStill(Qt::red);
        QVERIFY(still.write(bytes.left(bytes.size() / 2)) > 0);
        QVERIFY(still.flush());
        // Written after the open still, and reported in the kernel's order: once it is in the
        // ring, the still would be too had it been taken.
        fFolder->Plain("cam_b_1200.avi");
        QTRY_COMPARE_WITH_TIMEOUT(Prefixes(*fForm), QStringList({Set("cam_a"), Set("cam_b")}),
                                  Deadline);
        QVERIFY(fForm->ActiveGroup->JpgFile().empty());
        QCOMPARE(Shown(), NoPicture);
        QCOMPARE(Controls(*fForm), QString("0011111"));

        QVERIFY(still.write(bytes.mid(bytes.size() / 2)) > 0);
        still.close();
        QTRY_COMPARE_WITH_TIMEOUT(Shown(), fFolder->Path("cam_a_1200.jpg"), Deadline);
        QVERIFY(SameColour(Middle(), Qt::red));
        QCOMPARE(Note(), QString());
        QCOMPARE(QString::fromStdU16String(fForm->ActiveGroup->Prefix()), Set("cam_a"));

        // The new set fills as its files come; the shown set and the controls stay as they are.
        fFolder->CompleteSet("cam_b_1200", Qt::blue);
        QTRY_VERIFY_WITH_TIMEOUT(fForm->ListOfGroups->Last()->IsComplete(), Deadline);
        QCOMPARE(Shown(), fFolder->Path("cam_a_1200.jpg"));
        QCOMPARE(Controls(*fForm), QString("0011111"));
        QCOMPARE(fDialogs.Questions.size(), 1);
        QVERIFY(fDialogs.Errors.isEmpty());
        QTest::mouseClick(fForm->BitBtn1, Qt::LeftButton);
        QCOMPARE(Shown(), fFolder->Path("cam_b_1200.jpg"));
        QCOMPARE(Controls(*fForm), QString("1100111"));
    }

    // A writer that closes the still once before its content (as some image tools do) leaves it
    // unreadable for a moment: that is drawn, not reported in a box, and the still follows once
    // the writer closes it again.
    void stillClosedEmptyFirstIsNotReported() {
        fFolder->Plain("cam_a_1200.avi");
        fFolder->Plain("cam_a_1200.xml");
        fFolder->Still("cam_a_1200.bmp", Qt::green);
        fDialogs.QuestionAnswers = {mrNo};
        OpenRoot();

        fFolder->Plain("cam_a_1200.jpg", QByteArray());
        QTRY_COMPARE_WITH_TIMEOUT(Shown(), fFolder->Path("cam_a_1200.jpg"), Deadline);
        QVERIFY(!fForm->IsStillPending());
        QCOMPARE(Note(), QString());
        QVERIFY(fDialogs.Errors.isEmpty());

        fFolder->Plain("cam_a_1200.jpg", EncodedStill(Qt::red));
        QTRY_VERIFY_WITH_TIMEOUT(SameColour(Middle(), Qt::red), Deadline);
        QVERIFY(fDialogs.Errors.isEmpty());

        // The same still chosen by the operator is reported as ever.
        fFolder->Plain("cam_a_1200.jpg", "not a JPEG");
        QTest::mouseClick(fForm->RadioGroup1->Button(PictureArea::BitmapKind), Qt::LeftButton);
        QTest::mouseClick(fForm->RadioGroup1->Button(PictureArea::JpegKind), Qt::LeftButton);
        QCOMPARE(fDialogs.Errors.size(), 1);
    }

    // Files deleted by someone else empty their fields; a set left with no file leaves the ring,
    // and when it was shown the next one is shown, as after Delete, with no error box. Nothing
    // else is deleted.
    void filesRemovedUnderTheRing_data() {
        QTest::addColumn<int>("walk");      // Next pressed this often before the removal
        QTest::addColumn<QString>("gone");  // the set whose files are removed
        QTest::addColumn<QString>("after"); // the set shown afterwards
        QTest::addColumn<QString>("controls");
        QTest::newRow("shown first") << 0 << "cam_a"
                                     << "cam_b"
                                     << "0011111";
        QTest::newRow("shown middle") << 1 << "cam_b"
                                      << "cam_c"
                                      << "1100111";
        QTest::newRow("shown last") << 2 << "cam_c"
                                    << "cam_b"
                                    << "1100111";
        QTest::newRow("not shown") << 0 << "cam_c"
                                   << "cam_a"
                                   << "0011111";
    }
    void filesRemovedUnderTheRing() {
        QFETCH(int, walk);
        QFETCH(QString, gone);
        QFETCH(QString, after);
        QFETCH(QString, controls);
        MakeThreeSets();
        OpenRoot();
        for (int step = 0; step < walk; ++step)
            QTest::mouseClick(fForm->BitBtn1, Qt::LeftButton);
        const QString shownBefore = Shown();
        const bool goneIsShown = shownBefore == fFolder->Path(gone + "_1200.jpg");

        QVERIFY(QFile::remove(fFolder->Path(gone + "_1200.jpg")));
        if (goneIsShown) {
            QTRY_COMPARE_WITH_TIMEOUT(Shown(), NoPicture, Deadline);
            QCOMPARE(Note(), Incomplete);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(
                fForm->ListOfGroups->GetGroup(Set(qPrintable(gone)).toStdU16String())
                    ->JpgFile()
                    .empty(),
                Deadline);
            QCOMPARE(Shown(), shownBefore);
        }
        QCOMPARE(fForm->ListOfGroups->GetCount(), 3);

        for (const char *kind : {"_1200.avi", "_1200.xml", "_1200.bmp"})
            QVERIFY(QFile::remove(fFolder->Path(gone + kind)));
        QTRY_COMPARE_WITH_TIMEOUT(fForm->ListOfGroups->GetCount(), 2, Deadline);
        QVERIFY(!Prefixes(*fForm).contains(Set(qPrintable(gone))));
        QCOMPARE(QString::fromStdU16String(fForm->ActiveGroup->Prefix()), Set(qPrintable(after)));
        QCOMPARE(Shown(), fFolder->Path(after + "_1200.jpg"));
        QCOMPARE(Note(), QString());
        QCOMPARE(Controls(*fForm), controls);
        QVERIFY(fDialogs.Errors.isEmpty());
        QCOMPARE(fFolder->Listing().size(), 8);
    }

    // The last set emptied by the disk leaves the window as it starts, and the next recording
    // written is shown as opening would show it.
    void ringEmptiedAndFilledAgain() {
        const QStringList files = fFolder->CompleteSet("cam_a_1200", Qt::red);
        OpenRoot();
        for (const QString &file : files)
            QVERIFY(QFile::remove(file));
        QTRY_VERIFY_WITH_TIMEOUT(fForm->ListOfGroups->IsEmpty(), Deadline);
        QVERIFY(fForm->ActiveGroup == nullptr);
        QCOMPARE(Shown(), NoPicture);
        QCOMPARE(Controls(*fForm), QString("0000000"));

        fFolder->Still("cam_b_1200.jpg", Qt::blue);
        QTRY_COMPARE_WITH_TIMEOUT(Shown(), fFolder->Path("cam_b_1200.jpg"), Deadline);
        QVERIFY(SameColour(Middle(), Qt::blue));
        QCOMPARE(Note(), Incomplete);
        QCOMPARE(Controls(*fForm), QString("0000101"));
        QVERIFY(fDialogs.Questions.isEmpty());
        QVERIFY(fDialogs.Errors.isEmpty());
    }

    // A watched folder moved away takes its sets out of the ring, the shown one too, which gives
    // way as after Delete; its files stay where they went, and the other folder's sets stay.
    void watchedFolderMovedAway() {
        QVERIFY(QDir(fFolder->Root()).mkdir("one"));
        QVERIFY(QDir(fFolder->Root()).mkdir("two"));
        fFolder->CompleteSet("one/cam_a_1200", Qt::red);
        fFolder->CompleteSet("two/cam_b_1200", Qt::blue);
        fForm->OpenNamedPaths({fFolder->Path("one"), fFolder->Path("two")}, fFolder->Root());
        QCOMPARE(Shown(), fFolder->Path("one/cam_a_1200.jpg"));
        const QStringList before = QDir(fFolder->Path("one")).entryList(QDir::Files);

        QVERIFY(QDir(fFolder->Root()).rename("one", "moved"));
        QTRY_COMPARE_WITH_TIMEOUT(Prefixes(*fForm), QStringList({fFolder->Path("two/cam_b")}),
                                  Deadline);
        QCOMPARE(Shown(), fFolder->Path("two/cam_b_1200.jpg"));
        QVERIFY(SameColour(Middle(), Qt::blue));
        QCOMPARE(Controls(*fForm), QString("0000111"));
        QVERIFY(fDialogs.Errors.isEmpty());
        QCOMPARE(QDir(fFolder->Path("moved")).entryList(QDir::Files), before);
        QCOMPARE(QDir(fFolder->Path("two")).entryList(QDir::Files).size(), 4);

        // Files written into the folder's new place are not watched.
        fFolder->CompleteSet("moved/cam_c_1200", Qt::green);
        fFolder->Plain("two/cam_d_1200.avi");
        QTRY_COMPARE_WITH_TIMEOUT(fForm->ListOfGroups->GetCount(), 2, Deadline);
        QCOMPARE(QString::fromStdU16String(fForm->ListOfGroups->Last()->Prefix()),
                 fFolder->Path("two/cam_d"));
    }

    // 2,500 recordings arriving at once, copied and moved in, last name first: the ring holds
    // exactly what opening the folder afresh gives, the new sets in the order they arrived.
    void burstMatchesOpeningAfresh() {
        fFolder->CompleteSet("aaa_1_0", Qt::red);
        OpenRoot();
        // On the same file system, so a move is a rename; folders inside are not watched.
        QVERIFY(QDir(fFolder->Root()).mkdir("staging"));
        constexpr int Recordings = 2500;
        for (int index = 0; index < Recordings; ++index)
            for (const char *kind : {".avi", ".xml", ".bmp", ".jpg"})
                std::ofstream(QString("%1/staging/rec_%2_1%3")
                                  .arg(fFolder->Root())
                                  .arg(index, 4, 10, QChar('0'))
                                  .arg(kind)
                                  .toStdString())
                    << kind;
        for (int index = Recordings - 1; index >= 0; --index) {
            const QString stem = QString("rec_%1_1").arg(index, 4, 10, QChar('0'));
            for (const char *kind : {".avi", ".xml", ".bmp"})
                CopyFile(fFolder->Path("staging/" + stem + kind), fFolder->Path(stem + kind));
            QVERIFY(QFile::rename(fFolder->Path("staging/" + stem + ".jpg"),
                                  fFolder->Path(stem + ".jpg")));
        }
        QTRY_VERIFY_WITH_TIMEOUT(fForm->ListOfGroups->GetCount() == Recordings + 1 &&
                                     fForm->ListOfGroups->Last()->IsComplete() &&
                                     !fForm->ListOfGroups->IsSomeGroupIncomplete(),
                                 Deadline);
        const QStringList live = Ring(*fForm);
        QCOMPARE(Shown(), fFolder->Path("aaa_1_0.jpg"));
        QCOMPARE(Controls(*fForm), QString("0011111"));
        QVERIFY(fDialogs.Errors.isEmpty());
        QVERIFY(fDialogs.Questions.isEmpty());

        OpenRoot();
        QStringList fresh = Ring(*fForm);
        QCOMPARE(fresh.size(), Recordings + 1);
        std::reverse(fresh.begin() + 1, fresh.end());
        QCOMPARE(live, fresh);
    }

    // Markers and notes beside the recordings make no set.
    void markersBesideRecordingsMakeNoSet() {
        fFolder->CompleteSet("cam_a_1200", Qt::red);
        OpenRoot();
        fFolder->Plain("batch_7.done");
        fFolder->Plain("notes_1.txt");
        fFolder->Plain("cam_b_1200.avi");
        QTRY_COMPARE_WITH_TIMEOUT(Prefixes(*fForm), QStringList({Set("cam_a"), Set("cam_b")}),
                                  Deadline);
        QVERIFY(QFile::remove(fFolder->Path("batch_7.done")));
        fFolder->Plain("cam_c_1200.avi");
        QTRY_COMPARE_WITH_TIMEOUT(fForm->ListOfGroups->GetCount(), 3, Deadline);
        QCOMPARE(Prefixes(*fForm), QStringList({Set("cam_a"), Set("cam_b"), Set("cam_c")}));
        QVERIFY(fDialogs.Errors.isEmpty());
    }

    // Files picked in the open dialog are exactly what the operator chose: their folder is not
    // watched, also when it was watched before.
    void chosenFilesAreNotWatched() {
        const QStringList files = fFolder->CompleteSet("cam_a_1200", Qt::red);
        OpenRoot();
        fDialogs.OpenAnswers = {files};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        const QStringList ring = Ring(*fForm);

        // A watcher of the test's own sees each change; by the time it has seen a second one,
        // the window's would long have had its turn to report the first.
        FolderWatcher witness;
        QVERIFY(witness.Watch({fFolder->Root().toStdU16String()}).empty());
        int reports = 0;
        connect(&witness, &FolderWatcher::FilesArrived, this, [&reports] { ++reports; });
        connect(&witness, &FolderWatcher::FilesLeft, this, [&reports] { ++reports; });
        fFolder->Plain("cam_b_1200.avi");
        QVERIFY(QFile::remove(files.at(3)));
        QTRY_COMPARE_WITH_TIMEOUT(reports, 2, Deadline);
        fFolder->Plain("cam_c_1200.avi");
        QTRY_COMPARE_WITH_TIMEOUT(reports, 3, Deadline);

        QCOMPARE(Ring(*fForm), ring);
        QCOMPARE(Shown(), files.at(3));
    }

    // While a clip plays every command stays locked, also when a set arrives, but the player,
    // which is Stop; its end enables the walk by the ring as it is then.
    void arrivalsDuringAClipKeepTheLock() {
        QStringList files = fFolder->CompleteSet("cam_a_1200", Qt::green);
        QFile::remove(files.first());
        QVERIFY(QFile::copy(ORVANTA_FIXTURES_DIR "/clips/mjpeg.avi", files.first()));
        OpenRoot();
        QTest::mouseClick(fForm->MediaPlayer1, Qt::LeftButton);
        QCOMPARE(fForm->Notebook1->ActivePage(), QString("Video"));

        fFolder->Plain("cam_b_1200.avi");
        QTRY_COMPARE_WITH_TIMEOUT(fForm->ListOfGroups->GetCount(), 2, Deadline);
        if (!fForm->BitBtn4->isEnabled())
            QCOMPARE(Controls(*fForm), QString("0000010"));
        QTRY_VERIFY_WITH_TIMEOUT(fForm->BitBtn4->isEnabled(), Deadline);
        QCOMPARE(Controls(*fForm), QString("0011111"));
        QVERIFY(fDialogs.Errors.isEmpty());
    }
};

QTEST_MAIN(LiveFoldersTest)
#include "test_live_folders.moc"
