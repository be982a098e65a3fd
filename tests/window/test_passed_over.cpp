// Files that no set holds because a later file of their prefix and kind took their place: named
// in one error box after files are opened, whichever way, and never for files arriving in a
// watched folder.
#include "Image.h"
#include "StatusBar.h"
#include "TForm1.h"
#include "WindowTestSupport.h"

#include <QDir>

namespace {
const int Deadline = 20000;
const QString OneHeading =
    QStringLiteral("This file is in no set, so it is not shown and Delete leaves it on disk: a "
                   "later file of its prefix and kind took its place:");
} // namespace

class PassedOverTest : public WindowTestBase {
    Q_OBJECT

private:
    // Effects: opens paNames the way paWay says, as the user does it, and waits until a set is
    // shown.
    void OpenBy(const QString &paWay, const QStringList &paNames) {
        if (paWay == "dialog") {
            fDialogs.OpenAnswers = {paNames};
            QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        } else if (paWay == "command line") {
            fForm->OpenNamedPaths(paNames, fFolder->Root());
        } else {
            QVERIFY(Drop(*fForm, Urls(FileUrls(paNames))));
        }
        QTRY_VERIFY_WITH_TIMEOUT(fForm->ActiveGroup != nullptr, Deadline);
    }
    QString Line(const QString &paPassedOver, const QString &paReplacement) const {
        return '\n' + fFolder->Path(paPassedOver) + ": replaced by " + fFolder->Path(paReplacement);
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    // A recorder that puts only the camera and the day before the second underscore: the later
    // still of the day takes the set, the earlier one is named once with it, and the set is shown
    // and asked about as before. Opening the same again names it again.
    void namedOnceAfterEveryWayOfOpening_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("open dialog") << "dialog";
        QTest::newRow("command line") << "command line";
        QTest::newRow("drop") << "drop";
    }
    void namedOnceAfterEveryWayOfOpening() {
        QFETCH(QString, way);
        QStringList files = fFolder->CompleteSet("cam_1214_0800", Qt::red);
        files << fFolder->Still("cam_1214_0830.jpg", Qt::green)
              << fFolder->Plain("lone_1214_0900.xml");
        const QStringList before = fFolder->Listing();
        fDialogs.QuestionAnswers = {mrNo};

        OpenBy(way, files);
        const QString expected = OneHeading + Line("cam_1214_0800.jpg", "cam_1214_0830.jpg");
        QTRY_COMPARE_WITH_TIMEOUT(fDialogs.Errors, QStringList{expected}, Deadline);
        QCOMPARE(fDialogs.ErrorTitles.first(), QCoreApplication::applicationName());
        QCOMPARE(fDialogs.Questions.size(), 1);
        QCOMPARE(Prefixes(*fForm),
                 QStringList({fFolder->Path("cam_1214"), fFolder->Path("lone_1214")}));
        QCOMPARE(QString::fromStdU16String(fForm->ActiveGroup->JpgFile()),
                 fFolder->Path("cam_1214_0830.jpg"));
        QCOMPARE(fForm->StatusBar1->PanelText(1), fFolder->Path("cam_1214_0830.jpg"));
        QVERIFY(SameColour(fForm->Image1->Bitmap().pixel(360, 288), Qt::green));
        QCOMPARE(fFolder->Listing(), before);

        fDialogs.QuestionAnswers = {mrNo};
        OpenBy(way, files);
        QTRY_COMPARE_WITH_TIMEOUT(fDialogs.Errors, QStringList({expected, expected}), Deadline);
    }

    // More than ten: the box counts them all and names the first ten in the order they were
    // passed over, each with the file its set holds in the end.
    void theFirstTenAreNamed() {
        QStringList files;
        for (int minute = 0; minute < 12; ++minute)
            files << fFolder->Plain(
                QStringLiteral("cam_1214_08%1.avi").arg(minute, 2, 10, QChar('0')));
        files << fFolder->Plain("pole_1214_0800.xml") << fFolder->Plain("pole_1214_0801.xml");
        fDialogs.QuestionAnswers = {mrNo};
        OpenBy("dialog", files);

        QString expected = QStringLiteral(
            "These 12 files are in no set, so they are not shown and Delete leaves them on disk: "
            "a later file of its prefix and kind took the place of each. The first 10:");
        for (int minute = 0; minute < 10; ++minute)
            expected += Line(QStringLiteral("cam_1214_08%1.avi").arg(minute, 2, 10, QChar('0')),
                             "cam_1214_0811.avi");
        QCOMPARE(fDialogs.Errors, QStringList{expected});
        QCOMPARE(fForm->ListOfGroups->GetCount(), 2);
    }

    // Files named again, as a folder and a file in it, replace nothing: no box.
    void aFileNamedTwiceIsNoReport() {
        QDir(fFolder->Root()).mkdir("rec");
        const QStringList files = fFolder->CompleteSet("rec/cam_1214_0800", Qt::red);
        OpenBy("command line", {"rec", files.at(3), "rec"});
        QCOMPARE(Prefixes(*fForm), QStringList{fFolder->Path("rec/cam_1214")});
        QVERIFY(fDialogs.Errors.isEmpty());
        QVERIFY(fDialogs.Questions.isEmpty());
    }

    // A later still arriving in a watched folder takes its set's place without a box.
    void arrivalsInAWatchedFolderAreNoReport() {
        QDir(fFolder->Root()).mkdir("rec");
        fFolder->CompleteSet("rec/cam_1214_0800", Qt::red);
        OpenBy("command line", {"rec"});
        const QString later = fFolder->Still("rec/cam_1214_0830.jpg", Qt::green);
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdU16String(fForm->ActiveGroup->JpgFile()), later,
                                  Deadline);
        QTRY_VERIFY_WITH_TIMEOUT(SameColour(fForm->Image1->Bitmap().pixel(360, 288), Qt::green),
                                 Deadline);
        QVERIFY(fDialogs.Errors.isEmpty());
    }
};

QTEST_MAIN(PassedOverTest)
#include "test_passed_over.moc"
