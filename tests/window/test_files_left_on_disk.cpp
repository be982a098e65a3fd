// Files that a deletion leaves on disk are reported once, by the command that deleted them, with
// the system's reason for each.
#include "ActionButton.h"
#include "TForm1.h"
#include "WindowTestSupport.h"

#include <cerrno>
#include <cstring>

class FilesLeftOnDiskTest : public WindowTestBase {
    Q_OBJECT

private:
    // Set a, and complete sets b and c; a folder stands where set a's description belongs, and a
    // folder is never deleted as a file. Set a is complete unless told otherwise.
    void OpenWithAFolder(bool paComplete = true, int paAnswer = mrNo) {
        QStringList files;
        if (paComplete)
            files << fFolder->Plain("cam_a_1200.avi") << fFolder->Still("cam_a_1200.bmp", Qt::red);
        files << fFolder->Still("cam_a_1200.jpg", Qt::red);
        QVERIFY(QDir(fFolder->Root()).mkdir("cam_a_1200.xml"));
        files << fFolder->Path("cam_a_1200.xml");
        files << fFolder->CompleteSet("cam_b_1200", Qt::green)
              << fFolder->CompleteSet("cam_c_1200", Qt::blue);
        fDialogs.OpenAnswers = {files};
        fDialogs.QuestionAnswers = {paAnswer};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    // The box comes once, after the command, and names the file with the reason it stays.
    void commandReportsEachFileWithItsReason_data() {
        QTest::addColumn<bool>("deleteButton"); // else Yes to the question deletes set a
        QTest::newRow("delete") << true;
        QTest::newRow("open files, yes") << false;
    }
    void commandReportsEachFileWithItsReason() {
        QFETCH(bool, deleteButton);
        OpenWithAFolder(deleteButton, mrYes);
        if (deleteButton) {
            QVERIFY(fDialogs.Errors.isEmpty());
            QTest::mouseClick(fForm->BitBtn2, Qt::LeftButton);
            CarryOutDeletes();
        }
        QCOMPARE(fForm->ListOfGroups->GetCount(), 2);
        QCOMPARE(fDialogs.Errors.size(), 1);
        const QString line =
            fFolder->Path("cam_a_1200.xml") + ": " + QString::fromLocal8Bit(std::strerror(EISDIR));
        QVERIFY2(fDialogs.Errors.first().split('\n').contains(line),
                 qPrintable(fDialogs.Errors.first()));
        QVERIFY(!QFile::exists(fFolder->Path("cam_a_1200.jpg")));
    }

    // The set shown after the deletion cannot be shown: both are reported, the still at once, the
    // files once the delete is carried out.
    void reportSurvivesAFailedShow() {
        OpenWithAFolder();
        fFolder->Plain("cam_b_1200.jpg", "not a JPEG");
        QTest::mouseClick(fForm->BitBtn2, Qt::LeftButton);
        QCOMPARE(fDialogs.Errors.size(), 1);
        QVERIFY2(fDialogs.Errors.at(0).startsWith("JPEG error"), qPrintable(fDialogs.Errors.at(0)));
        CarryOutDeletes();
        QCOMPARE(fDialogs.Errors.size(), 2);
        QVERIFY2(fDialogs.Errors.at(1).contains(fFolder->Path("cam_a_1200.xml")),
                 qPrintable(fDialogs.Errors.at(1)));
    }

    // A delete's files left on disk are reported once, when it is carried out: not by the command
    // that made it, nor by the next one.
    void deleteReportsWhenCarriedOut() {
        OpenWithAFolder();
        UndeletedFiles undeleted;
        fForm->DelGroupExecute(fForm->DelGroup, undeleted);
        QCOMPARE(fForm->ListOfGroups->GetCount(), 2);
        QVERIFY(undeleted.empty());
        QTest::mouseClick(fForm->BitBtn1, Qt::LeftButton); // Next
        QCOMPARE(fForm->ActiveGroup, GroupCollection::Succ(fForm->ListOfGroups->Head()));
        QVERIFY2(fDialogs.Errors.isEmpty(), qPrintable(fDialogs.Errors.join('\n')));
        CarryOutDeletes();
        QCOMPARE(fDialogs.Errors.size(), 1);
        QVERIFY2(fDialogs.Errors.first().contains(fFolder->Path("cam_a_1200.xml") + ": " +
                                                  QString::fromLocal8Bit(std::strerror(EISDIR))),
                 qPrintable(fDialogs.Errors.first()));
    }
};

QTEST_MAIN(FilesLeftOnDiskTest)
#include "test_files_left_on_disk.moc"
