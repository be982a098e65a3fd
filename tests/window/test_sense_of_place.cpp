// What tells the reviewer where they are: the title names the shown set and its place in the ring,
// and an empty window says how to begin, or which folder held nothing.
#include "Image.h"
#include "StatusBar.h"
#include "WindowTestSupport.h"
#include "WindowText.h"

class SenseOfPlaceTest : public WindowTestBase {
    Q_OBJECT

private:
    QString Title() const { return fForm->windowTitle(); }
    static QString Expected(const char *paName, int paPosition, int paCount) {
        return WindowText::TitleFor(QString::fromLatin1(paName), paPosition, paCount, 0);
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    // The single view's set, the overview's cursor, deletions and arrivals all show in the title.
    void titleNamesTheSetAndItsPlace() {
        QCOMPARE(Title(), QString("Orvanta"));
        fDialogs.OpenAnswers = {MakeThreeSets().Files};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        QCOMPARE(Title(), QString("cam_a \u2014 1 of 3 \u2014 Orvanta"));
        QTest::keyClick(fForm, Qt::Key_End);
        QCOMPARE(Title(), Expected("cam_c", 3, 3));
        QTest::keyClick(fForm, Qt::Key_PageUp);
        QCOMPARE(Title(), Expected("cam_b", 2, 3));

        QTest::keyClick(fForm, Qt::Key_G);
        QTest::keyClick(fForm, Qt::Key_Left);
        QCOMPARE(Title(), Expected("cam_a", 1, 3));
        QTest::keyClick(fForm, Qt::Key_Delete);
        QCOMPARE(Title(), Expected("cam_b", 1, 2));
        QTest::keyClick(fForm, Qt::Key_G);
        QTest::keyClick(fForm, Qt::Key_Delete);
        QTest::keyClick(fForm, Qt::Key_Delete);
        QVERIFY(fForm->ListOfGroups->IsEmpty());
        QCOMPARE(Title(), QString("Orvanta"));
    }

    // A set arriving in a watched folder counts at once, the shown set staying where it is.
    void titleFollowsArrivals() {
        MakeThreeSets();
        fForm->OpenNamedPaths({fFolder->Root()}, fFolder->Root());
        QCOMPARE(Title(), Expected("cam_a", 1, 3));
        fFolder->CompleteSet("cam_d_1200", Qt::yellow);
        QTRY_COMPARE_WITH_TIMEOUT(Title(), Expected("cam_a", 1, 4), ArrivalDeadlineMs);
    }

    // The empty window says how to begin, at start and once the last set has gone; a named folder
    // with nothing in it is named.
    void emptyWindowSaysHowToBegin() {
        const QImage hint = fForm->Image1->Bitmap();
        QCOMPARE(hint.size(), PictureArea::Size);
        int ink = 0;
        for (int x = 0; x < PictureArea::Width; ++x)
            ink += SameColour(hint.pixel(x, PictureArea::Height / 2), Qt::white, 40) ? 0 : 1;
        QVERIFY2(ink > 20, "the hint's text is not in the middle of the area");
        QVERIFY(SameColour(hint.pixel(2, 2), Qt::white));
        QVERIFY(SameColour(hint.pixel(PictureArea::Width - 3, 2), Qt::white));

        fDialogs.OpenAnswers = {fFolder->CompleteSet("cam_a_1200", Qt::red)};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        QVERIFY(fForm->Image1->Bitmap() != hint);
        QTest::keyClick(fForm, Qt::Key_Delete);
        QVERIFY(fForm->ListOfGroups->IsEmpty());
        QCOMPARE(fForm->Image1->Bitmap(), hint);

        QDir(fFolder->Root()).mkdir("empty");
        const QString empty = fFolder->Path("empty");
        fForm->OpenNamedPaths({empty}, fFolder->Root());
        QVERIFY(fDialogs.Errors.isEmpty());
        QCOMPARE(fForm->StatusBar1->PanelText(1), "No recordings in " + empty);
        QCOMPARE(fForm->Image1->Bitmap(), hint);
    }
};

QTEST_MAIN(SenseOfPlaceTest)
#include "test_sense_of_place.moc"
