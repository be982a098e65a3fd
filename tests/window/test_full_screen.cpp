// F11 on a 1920 x 1080 screen (the offscreen platform's screen, as this test's run describes it):
// the picture area alone on the whole screen, the main window left as it stands, every key
// working there, and back on the same set and view.
#include "DescriptionPanel.h"
#include "FieldPanel.h"
#include "FindLine.h"
#include "FullScreen.h"
#include "FullScreenText.h"
#include "Image.h"
#include "KeyTable.h"
#include "LookCloser.h"
#include "MediaSurface.h"
#include "OverviewGrid.h"
#include "OverviewView.h"
#include "StatusBar.h"
#include "StillLoader.h"
#include "StoryboardView.h"
#include "Verdicts.h"
#include "WindowTestSupport.h"
#include "WindowText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>

namespace {
const QSize FullHd(1920, 1080);
const QList<QColor> QuadrantColours = {Qt::red, Qt::green, Qt::blue, Qt::yellow};

// A still of paSize in four coloured quadrants: top-left, top-right, bottom-left, bottom-right.
QImage Quadrants(QSize paSize) {
    QImage still(paSize, QImage::Format_RGB32);
    const int halfWidth = paSize.width() / 2;
    const int halfHeight = paSize.height() / 2;
    QPainter painter(&still);
    for (int quadrant = 0; quadrant < 4; ++quadrant)
        painter.fillRect(quadrant % 2 * halfWidth, quadrant / 2 * halfHeight, halfWidth, halfHeight,
                         QuadrantColours.at(quadrant));
    return still;
}

// The middle of quadrant paQuadrant of a picture at paPicture.
QPoint QuadrantMiddle(QRect paPicture, int paQuadrant) {
    return {paPicture.left() + paPicture.width() / 4 * (1 + 2 * (paQuadrant % 2)),
            paPicture.top() + paPicture.height() / 4 * (1 + 2 * (paQuadrant / 2))};
}
} // namespace

class FullScreenTest : public WindowTestBase {
    Q_OBJECT

    // Sets cam_a (a 1920 x 1080 still), cam_b (4000 x 3000) and cam_c (640 x 480), opened.
    void OpenSets() {
        QStringList files;
        const QList<QSize> sizes = {FullHd, QSize(4000, 3000), QSize(640, 480)};
        for (int index = 0; index < 3; ++index) {
            const QString stem = QStringLiteral("cam_%1_1200").arg(QChar('a' + index));
            files << fFolder->CompleteSet(stem, Qt::white);
            fFolder->Picture(stem + ".jpg", Quadrants(sizes.at(index)));
        }
        fDialogs.OpenAnswers = {files};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        QVERIFY(fForm->ActiveGroup != nullptr);
    }
    QWidget &Screen() { return *fForm->Full->Screen; }
    // Effects: paKey pressed where the keys now go: the full-screen window while it is up.
    void Press(QKeyCombination paKey) {
        QWidget *target = fForm->Full->IsUp() ? &Screen() : static_cast<QWidget *>(fForm);
        QTest::keyClick(target, paKey.key(), paKey.keyboardModifiers());
    }
    void Press(KeyTable::Command paCommand) { Press(KeyTable::KeyOf(paCommand)); }
    void EnterFullScreen() {
        Press(KeyTable::Command::ToggleFullScreen);
        QVERIFY(fForm->Full->IsUp());
        QVERIFY(QTest::qWaitForWindowActive(&Screen()));
    }
    QString Shown() const {
        return WindowText::SetName(fForm->ActiveGroup ? fForm->ActiveGroup->Prefix() : u"");
    }
    QImage Drawn() { return Screen().grab().toImage().convertToFormat(QImage::Format_RGB32); }

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    void coversTheWholeScreenAndTheWindowKeepsItsPlace() {
        QCOMPARE(fForm->screen()->geometry().size(), FullHd);
        OpenSets();
        const QRect window = fForm->geometry();
        EnterFullScreen();
        QVERIFY(Screen().isWindow());
        QVERIFY(Screen().isFullScreen());
        QCOMPARE(Screen().geometry(), fForm->screen()->geometry());
        QCOMPARE(fForm->Notebook1->window(), &Screen());
        QCOMPARE(fForm->Image1->size(), FullHd);
        QCOMPARE(fForm->geometry(), window);
        QVERIFY(fForm->isVisible());
        QVERIFY(fForm->Full->ToggleFullScreen->isChecked());
    }

    void stillAtItsOwnSizeFillsTheScreen() {
        OpenSets();
        EnterFullScreen();
        QCOMPARE(fForm->Image1->Bitmap().size(), FullHd);
        const QImage drawn = Drawn();
        for (int quadrant = 0; quadrant < 4; ++quadrant)
            QVERIFY2(SameColour(drawn.pixel(QuadrantMiddle(QRect(QPoint(), FullHd), quadrant)),
                                QuadrantColours.at(quadrant)),
                     qPrintable(QString::number(quadrant)));
        // Beyond the window's 720 x 576: the still was read for the screen, not cut to the area.
        QVERIFY(SameColour(drawn.pixel(1900, 1000), Qt::yellow));
    }

    void fittedLargeStillShowsWholeCentredOnBlack() {
        OpenSets();
        fForm->NextGroup->trigger();
        QCOMPARE(Shown(), QStringLiteral("cam_b"));
        EnterFullScreen();
        Press(KeyTable::Command::Fit);
        QVERIFY(fForm->FitPicture->isChecked());
        QTRY_COMPARE(fForm->Image1->Bitmap().deviceIndependentSize().toSize(), QSize(1440, 1080));
        const QImage drawn = Drawn();
        const QRect picture(QPoint(240, 0), QSize(1440, 1080));
        for (int quadrant = 0; quadrant < 4; ++quadrant)
            QVERIFY2(SameColour(drawn.pixel(QuadrantMiddle(picture, quadrant)),
                                QuadrantColours.at(quadrant)),
                     qPrintable(QString::number(quadrant)));
        // Its corners are in sight, and black stands either side.
        QVERIFY(SameColour(drawn.pixel(picture.left() + 2, 2), Qt::red));
        QVERIFY(SameColour(drawn.pixel(picture.right() - 2, 2), Qt::green));
        QVERIFY(SameColour(drawn.pixel(100, 540), Qt::black));
        QVERIFY(SameColour(drawn.pixel(1820, 540), Qt::black));
    }

    void theKeysActThere() {
        OpenSets();
        EnterFullScreen();
        Press(KeyTable::Command::Next);
        QCOMPARE(Shown(), QStringLiteral("cam_b"));
        // A kept set's badge stands in the picture's corner there too.
        Press(KeyTable::Command::Keep);
        QVERIFY(fForm->ActiveGroup->IsKept());
        QVERIFY(fForm->Verdict->KeptBadge->isVisible());
        QCOMPARE(fForm->Verdict->KeptBadge->window(), &Screen());
        QVERIFY(fForm->Verdict->KeptBadge->geometry().bottom() > FullHd.height() - 60);
        Press(KeyTable::Command::Keep);
        QVERIFY(!fForm->ActiveGroup->IsKept());
        Press(KeyTable::Command::Delete);
        QCOMPARE(Shown(), QStringLiteral("cam_c"));
        QCOMPARE(fForm->ListOfGroups->GetCount(), 2);
        Press(KeyTable::KeyOf(KeyTable::Command::Undo));
        QCOMPARE(fForm->ListOfGroups->GetCount(), 3);
        QCOMPARE(Shown(), QStringLiteral("cam_b"));
        // The overview and the storyboard cut their cells from the screen.
        Press(KeyTable::Command::ToggleOverview);
        QVERIFY(fForm->IsOverviewShown());
        QCOMPARE(fForm->Overview->Grid1->CellSize(), QSize(480, 270));
        QVERIFY(fForm->Overview->Grid1->isVisible());
        Press(KeyTable::Command::CursorLeft);
        QCOMPARE(Shown(), QStringLiteral("cam_a"));
        Press(KeyTable::Command::ToggleStoryboard);
        QVERIFY(fForm->IsStoryboardShown());
        QCOMPARE(fForm->Storyboard->Grid2->CellSize(), QSize(480, 270));
        // Esc is the storyboard's first: back to the overview, still full screen.
        Press(KeyTable::KeyOf(KeyTable::Command::CloseStoryboard));
        QVERIFY(fForm->IsOverviewShown());
        QVERIFY(fForm->Full->IsUp());
        Press(KeyTable::Command::ShowCursorSet);
        QVERIFY(fForm->ViewUp() == nullptr);
        QCOMPARE(Shown(), QStringLiteral("cam_a"));
    }

    // The description panel and the find line stand in the full-screen window: the panel at the
    // screen's right, the find at its foot, Return the line's own, the walk narrowed there.
    void theDescriptionAndTheFindThere() {
        OpenSets();
        EnterFullScreen();
        Press(KeyTable::Command::Describe);
        FieldPanel *panel = fForm->DescriptionPane->Panel1;
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->window(), &Screen());
        QCOMPARE(panel->mapTo(&Screen(), QPoint(panel->width(), 0)).x(), FullHd.width());
        Press(KeyTable::Command::Find);
        QLineEdit *line = fForm->Finder->Line;
        QCOMPARE(line->window(), &Screen());
        QTRY_VERIFY(line->hasFocus());
        QVERIFY(line->mapTo(&Screen(), QPoint(0, 0)).y() > FullHd.height() - 60);
        QTest::keyClicks(line, QStringLiteral("cam_c"));
        QTRY_COMPARE(Shown(), QStringLiteral("cam_c"));
        QTest::keyClick(line, Qt::Key_Return);
        QVERIFY(!fForm->Clip->IsOpen());
        QVERIFY(fForm->Finder->IsFinding());
        Press(KeyTable::Command::First);
        QCOMPARE(Shown(), QStringLiteral("cam_c"));
        // Back in the window, the line stands over the status bar again.
        Press(KeyTable::Command::ToggleFullScreen);
        QVERIFY(!fForm->Full->IsUp());
        QTest::keyClick(fForm, Qt::Key_Slash);
        QCOMPARE(line->window(), static_cast<QWidget *>(fForm));
        QCOMPARE(line->geometry(), fForm->StatusBar1->geometry());
        QCOMPARE(panel->window(), static_cast<QWidget *>(fForm));
    }

    // Z held looks closer there as in the window: the keys no widget takes reach the window.
    void lookingCloserThere() {
        OpenSets();
        fForm->NextGroup->trigger();
        EnterFullScreen();
        Press(KeyTable::Command::Fit);
        QTRY_COMPARE(fForm->Image1->Bitmap().deviceIndependentSize().toSize(), QSize(1440, 1080));
        QTest::mouseMove(fForm->Image1, QPoint(240 + 10, 10));
        QTest::keyPress(&Screen(), Qt::Key_Z);
        QVERIFY(fForm->Closer->IsLookingCloser());
        QTRY_VERIFY(fForm->Image1->ShowsDetail());
        QTest::keyRelease(&Screen(), Qt::Key_Z);
        QVERIFY(!fForm->Closer->IsLookingCloser());
    }

    void comesBackOnTheSameSetAndView_data() {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("F11") << false;
        QTest::newRow("Esc") << true;
    }
    void comesBackOnTheSameSetAndView() {
        QFETCH(bool, byEscape);
        OpenSets();
        fForm->NextGroup->trigger();
        Press(KeyTable::Command::ToggleOverview);
        EnterFullScreen();
        QVERIFY(fForm->IsOverviewShown());
        Press(KeyTable::Command::CursorRight);
        QCOMPARE(Shown(), QStringLiteral("cam_c"));
        Press(byEscape ? KeyTable::KeyOf(KeyTable::Command::LeaveFullScreen)
                       : KeyTable::KeyOf(KeyTable::Command::ToggleFullScreen));
        QVERIFY(!fForm->Full->IsUp());
        QCOMPARE(fForm->Full->Screen, nullptr);
        QVERIFY(fForm->IsOverviewShown());
        QCOMPARE(Shown(), QStringLiteral("cam_c"));
        QCOMPARE(fForm->Notebook1->parentWidget(), fForm);
        QCOMPARE(fForm->Notebook1->geometry(), QRect(QPoint(8, 39), PictureArea::Size));
        QCOMPARE(fForm->Image1->size(), PictureArea::Size);
        QCOMPARE(fForm->Overview->Grid1->CellSize(), PictureArea::CellSize);
        QVERIFY(fForm->Overview->Grid1->isVisible());
        // Back in the single view the still is read for the window again.
        Press(KeyTable::Command::ToggleOverview);
        QCOMPARE(fForm->Image1->Bitmap().size(), QSize(640, 480));
        QVERIFY(!fForm->Image1->IsCentred());
        QVERIFY(fForm->Stills->KeptBytes() <= StillLoader::MaximumKeptBytes);
    }

    // The foot line tells what the title and the status bar tell; boxes stand over the screen,
    // and the keys come back to it.
    void footLineAndBoxes() {
        OpenSets();
        fForm->NextGroup->trigger();
        EnterFullScreen();
        const QString foot = fForm->Full->Foot->text();
        QVERIFY2(foot.startsWith(WindowText::PlaceFor(QStringLiteral("cam_b"), 2, 3)),
                 qPrintable(foot));
        QVERIFY2(foot.contains(fForm->StatusBar1->PanelText(0)), qPrintable(foot));
        QVERIFY(fForm->Full->Foot->geometry().bottom() == FullHd.height() - 1);
        Press(KeyTable::Command::Delete);
        QVERIFY2(
            fForm->Full->Foot->text().contains(WindowText::DeletedSet(QStringLiteral("cam_b"))),
            qPrintable(fForm->Full->Foot->text()));

        Press(KeyTable::Command::ToggleOverview);
        Press(KeyTable::Command::Mark);
        Press(KeyTable::Command::CursorLeft);
        Press(KeyTable::Command::Mark);
        fDialogs.QuestionAnswers = {mrNo};
        Press(KeyTable::Command::Delete);
        QCOMPARE(fDialogs.Questions.size(), 1);
        QCOMPARE(fDialogs.Owners.value(0), &Screen());
        QCOMPARE(fForm->ListOfGroups->GetCount(), 2);
        Press(KeyTable::Command::CursorRight);
        QCOMPARE(Shown(), QStringLiteral("cam_c"));
    }

    // A clip plays there at its own size, centred; Esc is the clip's first, and F11 waits for its
    // end, as every command of the window does.
    void clipPlaysThereAndTakesEscFirst() {
        OpenSets();
        const QString clip = fFolder->Path(QStringLiteral("cam_a_1200.avi"));
        QFile::remove(clip);
        QVERIFY(QFile::copy(ORVANTA_FIXTURES_DIR "/clips/long_mjpeg.avi", clip));
        EnterFullScreen();
        Press(KeyTable::Command::Play);
        QTRY_VERIFY2_WITH_TIMEOUT(fForm->Clip->Mode() == TMPModes::mpPlaying,
                                  qPrintable(fDialogs.Errors.join(u'\n')), 20000);
        MediaSurface &surface = *fForm->Clip->Surface();
        QCOMPARE(surface.size(), FullHd);
        QTRY_COMPARE(surface.VideoRect(), QRect(QPoint(880, 480), QSize(160, 120)));
        QVERIFY(!fForm->Full->ToggleFullScreen->isEnabled());
        QVERIFY(!fForm->Full->LeaveFullScreen->isEnabled());
        Press(KeyTable::KeyOf(KeyTable::Command::Stop));
        QVERIFY(!fForm->Clip->IsOpen());
        QVERIFY(fForm->Full->IsUp());
        Press(KeyTable::KeyOf(KeyTable::Command::LeaveFullScreen));
        QVERIFY(!fForm->Full->IsUp());
        QCOMPARE(fForm->Panel1->size(), PictureArea::Size);
    }
};

QTEST_MAIN(FullScreenTest)
#include "test_full_screen.moc"
