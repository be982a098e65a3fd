// Opening files, walking the sets and deleting them, driven through the window's buttons.
#include "ActionButton.h"
#include "FailureText.h"
#include "Image.h"
#include "PlayButton.h"
#include "RadioGroup.h"
#include "StatusBar.h"
#include "TForm1.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QRadioButton>

#include <sys/stat.h>

class BrowsingTest : public WindowTestBase {
    Q_OBJECT

private:
    QString ShownPath() const { return fForm->StatusBar1->PanelText(1); }
    void Press(QWidget *paButton) { QTest::mouseClick(paButton, Qt::LeftButton); }
    // Opens the given paths through the Open files button, answering the question if asked.
    void Open(const QStringList &paPaths, int paAnswer = mrNo) {
        fDialogs.OpenAnswers = {paPaths};
        fDialogs.QuestionAnswers = {paAnswer};
        Press(fForm->BitBtn4);
    }
    // Three complete sets a, b, c; returns the JPEG still of each.
    QStringList ThreeSets() {
        const SetFiles sets = MakeThreeSets();
        Open(sets.Files);
        return sets.Stills;
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() {
        CloseWindow();
        QVERIFY2(fDialogs.Errors.isEmpty(), qPrintable(fDialogs.Errors.join('\n')));
    }

    void completeSetsAskNothingAndShowTheFirst() {
        const QStringList stills = ThreeSets();
        QVERIFY(fDialogs.Questions.isEmpty());
        QCOMPARE(fForm->ListOfGroups->GetCount(), 3);
        QCOMPARE(ShownPath(), stills.at(0));
        QCOMPARE(fForm->StatusBar1->PanelText(0), QString());
        QCOMPARE(Controls(*fForm), QString("0011111"));
        QVERIFY(SameColour(fForm->Image1->Bitmap().pixel(360, 288), Qt::red));
    }

    // Next and Previous walk in the order of the sets and stop at both ends.
    void navigationFollowsTheStateTable() {
        const QStringList stills = ThreeSets();
        Press(fForm->BitBtn1);
        QCOMPARE(ShownPath(), stills.at(1));
        QCOMPARE(Controls(*fForm), QString("1111111"));
        Press(fForm->BitBtn1);
        QCOMPARE(ShownPath(), stills.at(2));
        QCOMPARE(Controls(*fForm), QString("1100111"));
        Press(fForm->BitBtn1); // disabled: nothing wraps to the first set
        QCOMPARE(ShownPath(), stills.at(2));
        Press(fForm->BitBtn3);
        QCOMPARE(ShownPath(), stills.at(1));
        Press(fForm->BitBtn5);
        QCOMPARE(ShownPath(), stills.at(0));
        QCOMPARE(Controls(*fForm), QString("0011111"));
        Press(fForm->BitBtn3); // disabled
        QCOMPARE(ShownPath(), stills.at(0));
        Press(fForm->BitBtn6);
        QCOMPARE(ShownPath(), stills.at(2));
        QVERIFY(SameColour(fForm->Image1->Bitmap().pixel(360, 288), Qt::blue));
        QCOMPARE(Controls(*fForm), QString("1100111"));
    }

    void singleSetDisablesTheWalk() {
        Open(fFolder->CompleteSet("only_1_2", Qt::red));
        QCOMPARE(Controls(*fForm), QString("0000111"));
    }

    // Deleting the shown set removes its four files at once and shows the neighbour the rules
    // name; no other file is touched.
    void deleteShowsTheRightNeighbour_data() {
        QTest::addColumn<int>("walk");       // how many times Next is pressed before Delete
        QTest::addColumn<int>("shownAfter"); // index, in the original three, of the set shown
        QTest::addColumn<QString>("controls");
        QTest::newRow("first") << 0 << 1 << "0011111";
        QTest::newRow("middle") << 1 << 2 << "1100111";
        QTest::newRow("last") << 2 << 1 << "1100111";
    }
    void deleteShowsTheRightNeighbour() {
        QFETCH(int, walk);
        QFETCH(int, shownAfter);
        QFETCH(QString, controls);
        const QStringList stills = ThreeSets();
        for (int step = 0; step < walk; ++step)
            Press(fForm->BitBtn1);
        const QString stem = QFileInfo(stills.at(walk)).completeBaseName();
        QStringList expected = fFolder->Listing();
        for (const char *kind : {".avi", ".xml", ".bmp", ".jpg"})
            expected.removeOne(stem + QLatin1String(kind));

        Press(fForm->BitBtn2);
        CarryOutDeletes();

        QCOMPARE(fFolder->Listing(), expected);
        QCOMPARE(fForm->ListOfGroups->GetCount(), 2);
        QCOMPARE(ShownPath(), stills.at(shownAfter));
        QCOMPARE(Controls(*fForm), controls);
    }

    void deletingTheOnlySetEmptiesTheWindow() {
        Open(fFolder->CompleteSet("only_1_2", Qt::red));
        fFolder->Plain("bystander_1_2.txt");
        Press(fForm->BitBtn2);
        CarryOutDeletes();
        QCOMPARE(fFolder->Listing(), QStringList{"bystander_1_2.txt"});
        QVERIFY(fForm->ActiveGroup == nullptr);
        QCOMPARE(ShownPath(), QString("No picture found."));
        QCOMPARE(Controls(*fForm), QString("0000000"));
        QVERIFY(fForm->BitBtn4->isEnabled());
    }

    void delKeyDeletesTheShownSet() {
        const QStringList stills = ThreeSets();
        fForm->RadioGroup1->Button(PictureArea::JpegKind)->setFocus();
        QTest::keyClick(fForm->RadioGroup1->Button(PictureArea::JpegKind), Qt::Key_Delete,
                        Qt::ShiftModifier);
        QCOMPARE(fForm->ListOfGroups->GetCount(), 3);
        QTest::keyClick(fForm->RadioGroup1->Button(PictureArea::JpegKind), Qt::Key_Delete);
        QCOMPARE(fForm->ListOfGroups->GetCount(), 2);
        CarryOutDeletes();
        QVERIFY(!QFile::exists(stills.at(0)));
        QCOMPARE(ShownPath(), stills.at(1));
    }

    void cancellingTheDialogEmptiesTheCollection() {
        ThreeSets();
        const QStringList before = fFolder->Listing();
        fDialogs.OpenAnswers = {std::nullopt};
        Press(fForm->BitBtn4);
        QVERIFY(fForm->ListOfGroups->IsEmpty());
        QVERIFY(fForm->ActiveGroup == nullptr);
        QCOMPARE(ShownPath(), QString("No picture found."));
        QCOMPARE(Controls(*fForm), QString("0000000"));
        QCOMPARE(fFolder->Listing(), before);
    }

    // The question comes once however many sets are incomplete; only Yes deletes them.
    void incompleteSetsQuestion_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("setsLeft");
        QTest::newRow("yes") << int(mrYes) << 1;
        QTest::newRow("no") << int(mrNo) << 3;
        QTest::newRow("escape") << int(mrCancel) << 3;
        QTest::newRow("closed") << int(mrNone) << 3;
    }
    void incompleteSetsQuestion() {
        QFETCH(int, answer);
        QFETCH(int, setsLeft);
        QStringList files = fFolder->CompleteSet("full_1_1", Qt::red);
        files << fFolder->Still("part_2_1.jpg", Qt::green) << fFolder->Plain("part_3_1.xml");
        const QStringList before = fFolder->Listing();
        Open(files, answer);
        QCOMPARE(fDialogs.Questions, QStringList{"Do you want to delete incomplete set(s)."});
        QCOMPARE(fDialogs.QuestionTitles, QStringList{"Error"});
        QCOMPARE(fForm->ListOfGroups->GetCount(), setsLeft);
        if (setsLeft == 1) {
            QCOMPARE(fFolder->Listing(),
                     QStringList({"full_1_1.avi", "full_1_1.bmp", "full_1_1.jpg", "full_1_1.xml"}));
        } else {
            QCOMPARE(fFolder->Listing(), before);
        }
    }

    // The question says how many sets and files Yes deletes, and which sets with what each
    // lacks: the first IncompleteSetsNamed in ring order, then how many more; complete sets are
    // not named.
    void incompleteSetsAreNamed() {
        QStringList files = fFolder->CompleteSet("full_1_1", Qt::red);
        for (const char *kind : {".avi", ".xml", ".jpg"})
            files << fFolder->Plain(QStringLiteral("nobmp_2_1") + kind);
        files << fFolder->Plain("lone_3_1.xml");
        Open(files);
        QCOMPARE(fDialogs.Questions, QStringList{"Do you want to delete incomplete set(s)."});
        QCOMPARE(fDialogs.QuestionDetails, QStringList{"2 sets, 4 files"});
        QCOMPARE(fDialogs.QuestionDetailedTexts,
                 QStringList{fFolder->Path("nobmp_2 lacks its bitmap still; Yes deletes its "
                                           "clip, description and JPEG still\n") +
                             fFolder->Path("lone_3 lacks its clip, bitmap still and JPEG still; "
                                           "Yes deletes its description")});
        QCOMPARE(fForm->ListOfGroups->GetCount(), 3);
    }
    void incompleteSetsBeyondTheNamedAreCounted_data() {
        QTest::addColumn<int>("sets");
        QTest::addColumn<QString>("rest");
        QTest::newRow("as many as named") << IncompleteSetsNamed << QString();
        QTest::newRow("one more") << IncompleteSetsNamed + 1 << QString("\nand 1 more set");
        QTest::newRow("many more") << IncompleteSetsNamed + 30 << QString("\nand 30 more sets");
    }
    void incompleteSetsBeyondTheNamedAreCounted() {
        QFETCH(int, sets);
        QFETCH(QString, rest);
        QStringList files;
        QStringList named;
        for (int index = 0; index < sets; ++index) {
            files << fFolder->Plain(QStringLiteral("clip_%1_1.avi").arg(index));
            if (index < IncompleteSetsNamed)
                named << fFolder->Path(QStringLiteral("clip_%1").arg(index)) +
                             " lacks its description, bitmap still and JPEG still; Yes deletes "
                             "its clip";
        }
        Open(files);
        QCOMPARE(fDialogs.QuestionDetails,
                 QStringList{QStringLiteral("%1 sets, %1 files").arg(sets)});
        QCOMPARE(fDialogs.QuestionDetailedTexts, QStringList{named.join('\n') + rest});
    }

    void singleBitmapFile_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(mrYes);
        QTest::newRow("no") << int(mrNo);
    }
    void singleBitmapFile() {
        QFETCH(int, answer);
        const QString path = fFolder->Still("lone_0301_2215.bmp", Qt::red);
        Open({path}, answer);
        QCOMPARE(fDialogs.Questions.size(), 1);
        if (answer == mrYes) {
            QVERIFY(!QFile::exists(path));
            QVERIFY(fForm->ListOfGroups->IsEmpty());
            QCOMPARE(Controls(*fForm), QString("0000000"));
        } else {
            QVERIFY(QFile::exists(path));
            QCOMPARE(fForm->ListOfGroups->GetCount(), 1);
            QCOMPARE(Controls(*fForm), QString("0000101"));
            // "jpg" is chosen and the set has none: the placeholder with the frame.
            QCOMPARE(ShownPath(), QString("No picture found."));
            QCOMPARE(fForm->StatusBar1->PanelText(0), QString("Set is not complete."));
            QCOMPARE(QColor(fForm->Image1->Bitmap().pixel(1, 300)), QColor(255, 0, 0));
        }
    }

    void theDialogProposesThePreviousFirstPath() {
        const QStringList files = fFolder->CompleteSet("cam_1_2", Qt::red);
        Open(files);
        Open(files);
        QCOMPARE(fDialogs.ProposedFileNames, QStringList({QString(), files.first()}));
        // Once that file has been deleted, its folder is proposed instead.
        QTest::keyClick(fForm, Qt::Key_Delete);
        CarryOutDeletes();
        QVERIFY(!QFile::exists(files.first()));
        Open({});
        QCOMPARE(fDialogs.ProposedFileNames.last(), fFolder->Root());
    }

    void playerFollowsTheClipFieldNotTheDisk() {
        QStringList files = fFolder->CompleteSet("cam_1_2", Qt::red);
        QFile::remove(files.first()); // the clip is gone from disk but still named
        files << fFolder->Still("still_1_2.jpg", Qt::green);
        Open(files, mrNo);
        QVERIFY(fForm->MediaPlayer1->isEnabled());
        Press(fForm->BitBtn6);
        QVERIFY(!fForm->MediaPlayer1->isEnabled());
    }

    // A file that stays on disk after its set was deleted is reported once, after the command;
    // the set leaves the collection all the same.
    void filesThatCannotBeDeletedAreReported() {
        QStringList files = fFolder->CompleteSet("cam_1_2", Qt::red);
        files << fFolder->CompleteSet("cam_2_2", Qt::green);
        // A folder where the description file should be cannot be deleted as a file. It stands in
        // the description's place, so that no file is passed over.
        QDir(fFolder->Root()).mkdir("cam_1_2_notes.xml");
        files.replace(files.indexOf(fFolder->Path("cam_1_2.xml")),
                      fFolder->Path("cam_1_2_notes.xml"));
        Open(files);
        Press(fForm->BitBtn2);
        QCOMPARE(fForm->ListOfGroups->GetCount(), 1);
        CarryOutDeletes();
        QCOMPARE(fDialogs.Errors.size(), 1);
        QVERIFY(fDialogs.Errors.first().contains(fFolder->Path("cam_1_2_notes.xml")));
        QCOMPARE(fDialogs.ErrorTitles.first(), QCoreApplication::applicationName());
        QVERIFY(QFileInfo(fFolder->Path("cam_1_2_notes.xml")).isDir());
        QVERIFY(!QFile::exists(fFolder->Path("cam_1_2.avi")));
        fDialogs.Errors.clear();
    }

    // A still that cannot be read ends the command with an error box: the set is already the
    // shown set, and the controls follow it.
    void failureWhileShowingStillAppliesTheRules() {
        const QStringList stills = ThreeSets();
        QFile::remove(stills.at(1));
        Press(fForm->BitBtn1);
        QCOMPARE(fDialogs.Errors.size(), 1);
        QVERIFY(fDialogs.Errors.first().startsWith("Cannot open file"));
        QVERIFY(fDialogs.Errors.first().endsWith('.'));
        QCOMPARE(fForm->ActiveGroup, GroupCollection::Succ(fForm->ListOfGroups->Head()));
        QCOMPARE(ShownPath(), stills.at(0)); // nothing changed on the JPEG path
        QCOMPARE(Controls(*fForm), QString("1111111"));
        fDialogs.Errors.clear();
        Press(fForm->BitBtn1);
        QCOMPARE(ShownPath(), stills.at(2));
        QCOMPARE(Controls(*fForm), QString("1100111"));
    }
};

QTEST_MAIN(BrowsingTest)
#include "test_browsing.moc"
