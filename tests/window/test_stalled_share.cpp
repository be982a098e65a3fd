// Recordings on a share whose reads and deletions stall: the window goes on answering, shows or
// drops what arrives late, deletes each file once and reports only what really stays on disk.
#include "ActionButton.h"
#include "Image.h"
#include "OverviewView.h"
#include "PictureArea.h"
#include "SetDeleter.h"
#include "StallingShare.h"
#include "StatusBar.h"
#include "StillLoader.h"
#include "TForm1.h"
#include "ThumbnailLoader.h"
#include "WindowTestSupport.h"
#include "WindowText.h"

#include <QFileInfo>
#include <QRadioButton>

#include <cerrno>
#include <cstring>
#include <memory>

// Skips when the share cannot be mounted; fails when the sets do not open on it.
#define REQUIRE_OPENED()                                                                           \
    do {                                                                                           \
        const bool opened = OpenThroughShare();                                                    \
        REQUIRE_MOUNTED(*fShare);                                                                  \
        QVERIFY(opened);                                                                           \
    } while (false)

class StalledShareTest : public WindowTestBase {
    Q_OBJECT

    std::unique_ptr<StallingShare> fShare; // made by a test, gone after its window

    // Sets a, b and c in red, green and blue on the share, opened and the first shown, with every
    // read the opening brings ended: the shown still, the two read ahead and the page's
    // thumbnails, which the window reads once it has rested on the first set. A hold set from
    // then on meets no read under way. The opening waits for its still however long the machine
    // takes; from then on the window waits for files as long as it does by default, so that a
    // held one leaves the command at once.
    bool OpenThroughShare() {
        const SetFiles sets = MakeThreeSets();
        fShare = std::make_unique<StallingShare>(fFolder->Root());
        if (!fShare->Mounted())
            return false;
        QStringList files;
        for (const QString &file : sets.Files)
            files << fShare->Path(QFileInfo(file).fileName());
        fDialogs.OpenAnswers = {files};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        const bool settled = QTest::qWaitFor(
            [this] {
                return fForm->Stills->FileReads() == 3 &&
                       fForm->Overview->Thumbnails->FileReads() == 3;
            },
            ArrivalDeadlineMs);
        if (!settled)
            qWarning("the stills read ahead or the page's thumbnails did not arrive");
        fForm->FilePatience = TForm1::DefaultFilePatience;
        return settled;
    }
    QString Still(char paSet) const {
        return fShare->Path(QStringLiteral("cam_%1_1200.jpg").arg(paSet));
    }
    QString Panel(int paIndex) const { return fForm->StatusBar1->PanelText(paIndex); }
    bool Shows(const QColor &paColour) const {
        return !fForm->IsStillPending() &&
               SameColour(fForm->Image1->Bitmap().pixel(360, 288), paColour);
    }
    // The picture area says the still is being read: white, with the note's ink in its middle.
    bool ShowsReading() const {
        const QImage &shown = fForm->Image1->Bitmap();
        bool inked = false;
        for (int x = 300; x < 420 && !inked; ++x)
            inked = QColor(shown.pixel(x, 288)) != QColor(Qt::white);
        return fForm->IsStillPending() && QColor(shown.pixel(10, 10)) == QColor(Qt::white) &&
               QColor(shown.pixel(360, 100)) == QColor(Qt::white) && inked;
    }
    void PressKey(Qt::Key paKey) { QTest::keyClick(fForm, paKey); }

private slots:
    void init() { OpenWindow(); }
    void cleanup() {
        CloseWindow();
        fShare.reset();
    }

    // Walking onto a set whose still stalls: the set is named at once, the area says its still is
    // being read, and every command works; moving on drops the late still, coming back shows it.
    // Alike at rest and with a key held, where each step comes before the last still has shown.
    void aStalledStillLeavesEveryCommandWorking_data() {
        QTest::addColumn<bool>("keyHeld");
        QTest::newRow("at rest") << false;
        QTest::newRow("key held") << true;
    }
    void aStalledStillLeavesEveryCommandWorking() {
        QFETCH(bool, keyHeld);
        REQUIRE_OPENED();
        if (keyHeld)
            fForm->RushInterval = std::chrono::hours(1);
        QVERIFY(Shows(Qt::red));
        fShare->HoldReads("cam_b_1200.jpg");
        fForm->Stills->ForgetAll();

        PressKey(Qt::Key_PageDown);
        QCOMPARE(Panel(1), Still('b'));
        QVERIFY(ShowsReading());
        QCOMPARE(Controls(*fForm), QString("1111111"));
        QTRY_COMPARE_WITH_TIMEOUT(fShare->Waiting("cam_b_1200.jpg"), 1, ArrivalDeadlineMs);

        PressKey(Qt::Key_PageDown);
        QCOMPARE(Panel(1), Still('c'));
        QTRY_VERIFY_WITH_TIMEOUT(Shows(Qt::blue), ArrivalDeadlineMs);
        QTest::mouseClick(fForm->RadioGroup1->Button(PictureArea::BitmapKind), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(Shows(Qt::blue), ArrivalDeadlineMs);
        QTest::mouseClick(fForm->RadioGroup1->Button(PictureArea::JpegKind), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(Shows(Qt::blue), ArrivalDeadlineMs);

        // Once the stalled read has ended, whatever it would hand back is already queued.
        fShare->Release("cam_b_1200.jpg");
        QTRY_COMPARE_WITH_TIMEOUT(fForm->Stills->ReadsUnderWay(), 0, ArrivalDeadlineMs);
        QCoreApplication::processEvents();
        QCOMPARE(Panel(1), Still('c'));
        QVERIFY(Shows(Qt::blue));

        PressKey(Qt::Key_PageUp);
        QTRY_VERIFY_WITH_TIMEOUT(Shows(Qt::green), ArrivalDeadlineMs);
        QCOMPARE(Panel(1), Still('b'));
        QVERIFY(fDialogs.Errors.isEmpty());
    }

    // A stalled still that arrives while its set is shown takes the area; one that cannot be read
    // is reported in the error box, and the area no longer says it is being read.
    void aLateStillIsShownOrReported_data() {
        QTest::addColumn<bool>("readable");
        QTest::newRow("readable") << true;
        QTest::newRow("not a JPEG") << false;
    }
    void aLateStillIsShownOrReported() {
        QFETCH(bool, readable);
        REQUIRE_OPENED();
        if (!readable)
            fFolder->Plain("cam_b_1200.jpg", "not a JPEG");
        fShare->HoldReads("cam_b_1200.jpg");
        fForm->Stills->ForgetAll();

        PressKey(Qt::Key_PageDown);
        QVERIFY(ShowsReading());
        fShare->Release("cam_b_1200.jpg");
        QTRY_VERIFY_WITH_TIMEOUT(!fForm->IsStillPending(), ArrivalDeadlineMs);
        QCOMPARE(Panel(1), Still('b'));
        if (readable) {
            QVERIFY(Shows(Qt::green));
            QVERIFY(fDialogs.Errors.isEmpty());
        } else {
            QCOMPARE(fDialogs.Errors.size(), 1);
            QVERIFY2(fDialogs.Errors.first().startsWith("JPEG error"),
                     qPrintable(fDialogs.Errors.first()));
            QVERIFY(!ShowsReading());
        }
        QCOMPARE(Controls(*fForm), QString("1111111"));
    }

    // Delete on a stalled share: the set leaves at once and the next one is shown; its files go
    // once the share answers, each deleted once, and only a file that stays is reported, then.
    void aStalledDeletionDoesNotHoldTheWindow_data() {
        QTest::addColumn<bool>("leavesAFile");
        QTest::newRow("all deleted") << false;
        QTest::newRow("a folder stays") << true;
    }
    void aStalledDeletionDoesNotHoldTheWindow() {
        QFETCH(bool, leavesAFile);
        REQUIRE_OPENED();
        if (leavesAFile) {
            QVERIFY(QFile::remove(fFolder->Path("cam_a_1200.xml")));
            QVERIFY(QDir(fFolder->Root()).mkdir("cam_a_1200.xml"));
        }
        fShare->HoldDeletions("cam_a_1200.jpg");

        PressKey(Qt::Key_Delete);
        QCOMPARE(Prefixes(*fForm).size(), 2);
        QCOMPARE(Panel(1), Still('b'));
        QTRY_VERIFY_WITH_TIMEOUT(Shows(Qt::green), ArrivalDeadlineMs);
        QCOMPARE(Controls(*fForm), QString("0011111"));
        fForm->Pending->CarryOutAll();
        QVERIFY(fForm->Deleter->IsBusy());
        QTRY_COMPARE_WITH_TIMEOUT(fShare->Waiting("cam_a_1200.jpg"), 1, ArrivalDeadlineMs);
        QVERIFY(fDialogs.Errors.isEmpty());

        fShare->Release("cam_a_1200.jpg");
        QTRY_VERIFY_WITH_TIMEOUT(!fForm->Deleter->IsBusy(), ArrivalDeadlineMs);
        QCOMPARE(fShare->Deletions("cam_a_1200.jpg"), 1);
        QStringList expected =
            fFolder->Listing().filter("cam_b_") + fFolder->Listing().filter("cam_c_");
        if (leavesAFile) {
            expected.prepend("cam_a_1200.xml");
            QCOMPARE(fDialogs.Errors.size(), 1);
            QCOMPARE(fDialogs.Errors.first().split('\n').value(1),
                     Still('a').replace(".jpg", ".xml") + ": " +
                         QString::fromLocal8Bit(std::strerror(EISDIR)));
        } else {
            QVERIFY(fDialogs.Errors.isEmpty());
        }
        QCOMPARE(fFolder->Listing(), expected);
    }

    // Closing while a deletion stalls keeps the window, locked and saying why, until the deletion
    // has ended; then it closes by itself.
    void closingWaitsForStalledDeletions() {
        REQUIRE_OPENED();
        fShare->HoldDeletions("cam_a_1200.jpg");
        PressKey(Qt::Key_Delete);
        fForm->Pending->CarryOutAll();
        QTRY_COMPARE_WITH_TIMEOUT(fShare->Waiting("cam_a_1200.jpg"), 1, ArrivalDeadlineMs);

        QVERIFY(!fForm->close());
        QVERIFY(fForm->isVisible());
        QCOMPARE(Controls(*fForm), QString("0000000"));
        QVERIFY(!fForm->BitBtn4->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(Panel(1) == QString::fromUtf8(WindowText::ClosingNote),
                                 ArrivalDeadlineMs);
        QVERIFY(!fForm->close());

        fShare->Release("cam_a_1200.jpg");
        QTRY_VERIFY_WITH_TIMEOUT(!fForm->isVisible(), ArrivalDeadlineMs);
        QCOMPARE(fShare->Deletions("cam_a_1200.jpg"), 1);
        QVERIFY(!QFile::exists(fFolder->Path("cam_a_1200.jpg")));
        QVERIFY(fDialogs.Errors.isEmpty());
    }

    // Deleting more than a thousand files counts them in the status bar while the window goes on
    // answering; closing meanwhile keeps the window up, counting, until the last file is gone.
    void aLargeDeletionCountsItsFiles() {
        constexpr int Sets = 400; // three files each, none complete
        QStringList names;
        for (int index = 0; index < Sets; ++index)
            for (const char *kind : {".avi", ".xml", ".jpg"})
                names << QFileInfo(fFolder->Plain(
                                       QStringLiteral("cam_%1_1200").arg(index, 4, 10, QChar('0')) +
                                       kind))
                             .fileName();
        fShare = std::make_unique<StallingShare>(fFolder->Root());
        REQUIRE_MOUNTED(*fShare);
        QStringList files;
        for (const QString &name : names)
            files << fShare->Path(name);
        // The last file of the last set waits; every set before it is handled by then.
        fShare->HoldDeletions(names.last());
        fDialogs.OpenAnswers = {files};
        fDialogs.QuestionAnswers = {mrYes};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);

        QTRY_COMPARE_WITH_TIMEOUT(
            Panel(1), QString::fromUtf8("Deleting 1,197 of 1,200 files\u2026"), ArrivalDeadlineMs);
        QCOMPARE(fForm->ListOfGroups->GetCount(), 0);
        QVERIFY(fForm->BitBtn4->isEnabled());

        QVERIFY(!fForm->close());
        QVERIFY(fForm->isVisible());
        QCOMPARE(Panel(1), QString::fromUtf8("Deleting 1,197 of 1,200 files\u2026"));
        fShare->Release(names.last());
        QTRY_VERIFY_WITH_TIMEOUT(!fForm->isVisible(), ArrivalDeadlineMs);
        QCOMPARE(fFolder->Listing(), QStringList());
        QVERIFY(fDialogs.Errors.isEmpty());
    }
};

QTEST_MAIN(StalledShareTest)
#include "test_stalled_share.moc"
