// The overview through the real window: entering and leaving, the grid against the ring, its keys
// and mouse gestures, marking, deleting many, damaged stills and live folders.
#include "Image.h"
#include "OverviewGrid.h"
#include "OverviewText.h"
#include "OverviewView.h"
#include "StatusBar.h"
#include "TForm1.h"
#include "ThumbnailLoader.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QFile>
#include <QPainter>
#include <QRadioButton>

namespace {
using PictureArea::OverviewPageSize;

// Forty sets make two full pages and a short third one.
constexpr int SetCount = 40;
// Stills small enough that writing forty stays quick; they fit a cell as they are.
constexpr QSize SmallStill(PictureArea::CellWidth, PictureArea::CellHeight);

// A colour of its own for each of the first 64 sets, 60 levels from any other's in some channel,
// so JPEG's few levels of noise never make one of another.
QColor ColourOf(int paPosition) {
    return QColor(40 + paPosition % 4 * 60, 40 + paPosition / 4 % 4 * 60,
                  40 + paPosition / 16 * 60);
}

QString StemOf(int paPosition) {
    return QStringLiteral("cam_%1_1200").arg(paPosition, 3, 10, QLatin1Char('0'));
}
} // namespace

class OverviewTest : public WindowTestBase {
    Q_OBJECT

private:
    QStringList fFiles;

    // Effects: paCount complete sets on disk, each a JPEG still of its own colour, opened.
    void OpenSets(int paCount = SetCount) {
        for (int position = 0; position < paCount; ++position)
            fFiles << MakeSet(position);
        fDialogs.OpenAnswers = {fFiles};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        QCOMPARE(fForm->ListOfGroups->GetCount(), paCount);
    }
    QStringList MakeSet(int paPosition) {
        const QString stem = StemOf(paPosition);
        return {fFolder->Plain(stem + ".avi"), fFolder->Plain(stem + ".xml"),
                fFolder->Still(stem + ".bmp", ColourOf(paPosition), SmallStill),
                fFolder->Still(stem + ".jpg", ColourOf(paPosition), SmallStill)};
    }
    void Key(int paKey, Qt::KeyboardModifiers paModifiers = Qt::NoModifier) {
        QTest::keyClick(fForm, static_cast<Qt::Key>(paKey), paModifiers);
    }
    // Effects: the single view shows the set at paPosition, walked to with Next.
    void WalkTo(int paPosition) {
        for (int step = 0; step < paPosition; ++step)
            fForm->NextGroup->trigger();
    }
    int CursorPosition() const {
        return Prefixes(*fForm).indexOf(QString::fromStdU16String(fForm->ActiveGroup->Prefix()));
    }
    QString ActiveStem() const {
        return QFileInfo(QString::fromStdU16String(fForm->ActiveGroup->JpgFile()))
            .completeBaseName();
    }
    // The set shown in cell paCell, told by its picture's colour; -1 when none can be told.
    int SetInCell(int paCell) const {
        const GridCell &cell = fForm->Overview->Grid1->Cell(paCell);
        if (cell.Shows != GridCell::Content::Picture)
            return -1;
        const QRgb middle = cell.Picture.pixel(cell.Picture.width() / 2, cell.Picture.height() / 2);
        for (int position = 0; position < SetCount; ++position)
            if (ChannelsMatch(middle, ColourOf(position).rgb(), 12))
                return position;
        return -1;
    }
    // Effects: waits until every set cell of the shown page has its picture.
    void WaitForPage() {
        for (int cell = 0; cell < OverviewPageSize; ++cell)
            QTRY_VERIFY_WITH_TIMEOUT(fForm->Overview->Grid1->Cell(cell).Shows !=
                                         GridCell::Content::Waiting,
                                     ArrivalDeadlineMs);
    }
    QList<int> TickedCells() const {
        QList<int> ticked;
        for (int cell = 0; cell < OverviewPageSize; ++cell)
            if (fForm->Overview->Grid1->Cell(cell).Ticked)
                ticked << cell;
        return ticked;
    }
    void ClickCell(int paCell, Qt::KeyboardModifiers paModifiers = Qt::NoModifier) {
        QTest::mouseClick(fForm->Overview->Grid1, Qt::LeftButton, paModifiers,
                          fForm->Overview->Grid1->CellRect(paCell).center());
    }
    QString MarkedPanel() const { return fForm->StatusBar1->PanelText(2); }
    // The folder's listing without the four files of each set at paPositions.
    QStringList ListingWithout(const QList<int> &paPositions) const {
        QStringList listing = fFolder->Listing();
        for (const int position : paPositions)
            for (const char *kind : {".avi", ".xml", ".bmp", ".jpg"})
                listing.removeOne(StemOf(position) + QLatin1String(kind));
        return listing;
    }

private slots:
    void init() {
        fFiles.clear();
        OpenWindow();
    }
    void cleanup() {
        CloseWindow();
        QVERIFY2(fDialogs.Errors.isEmpty(), qPrintable(fDialogs.Errors.join('\n')));
    }

    // G enters at the shown set, its page shown, and G leaves at the cursor's set; the status bar
    // says what the single view says, the third panel's fixed text put back after.
    void entersAndLeavesAtAnySet_data() {
        QTest::addColumn<int>("position");
        for (const int position : {0, 5, 15, 16, 31, 39})
            QTest::addRow("set %d", position) << position;
    }
    void entersAndLeavesAtAnySet() {
        QFETCH(int, position);
        OpenSets();
        WalkTo(position);
        const QString fixedText = MarkedPanel();
        const QString shownPath = fForm->StatusBar1->PanelText(1);
        const QRect area = fForm->Image1->geometry();

        Key(Qt::Key_G);
        QVERIFY(fForm->IsOverviewShown());
        QVERIFY(fForm->Overview->Grid1->isVisible() && !fForm->Image1->isVisible());
        QCOMPARE(fForm->Overview->Grid1->geometry(), area);
        QCOMPARE(fForm->Overview->Grid1->Cursor(), position % OverviewPageSize);
        QCOMPARE(CursorPosition(), position);
        QCOMPARE(fForm->StatusBar1->PanelText(1), shownPath);
        QCOMPARE(fForm->StatusBar1->PanelText(0), QString());
        QCOMPARE(MarkedPanel(), OverviewText::Marked(0));
        WaitForPage();
        QCOMPARE(SetInCell(position % OverviewPageSize), position);

        Key(Qt::Key_G);
        QVERIFY(!fForm->IsOverviewShown());
        QVERIFY(fForm->Image1->isVisible() && !fForm->Overview->Grid1->isVisible());
        QCOMPARE(CursorPosition(), position);
        QCOMPARE(fForm->StatusBar1->PanelText(1), shownPath);
        QCOMPARE(MarkedPanel(), fixedText);
        QVERIFY(SameColour(fForm->Image1->Bitmap().pixel(90, 72), ColourOf(position)));
    }

    // A rest on a set in the single view reads the thumbnails of its page, and of no other page
    // walked past, so that G shows every cell at once.
    void restReadsThePageAhead() {
        OpenSets();
        WalkTo(OverviewPageSize + 4);
        QTRY_COMPARE_WITH_TIMEOUT(fForm->Overview->Thumbnails->FileReads(), OverviewPageSize,
                                  ArrivalDeadlineMs);
        const QString walkedPast = fFiles.at(3); // the first set's JPEG still
        QVERIFY(walkedPast.endsWith(QLatin1String(".jpg")));
        QVERIFY(!fForm->Overview->Thumbnails->Kept(StillKey{walkedPast, StillFormat::Jpeg}));

        Key(Qt::Key_G);
        for (int cell = 0; cell < OverviewPageSize; ++cell)
            QCOMPARE(SetInCell(cell), OverviewPageSize + cell);
    }

    // Every page holds the ring's sets in ring order, the last page's spare cells empty.
    void cellsFollowTheRing() {
        OpenSets();
        Key(Qt::Key_G);
        for (int start = 0; start < SetCount; start += OverviewPageSize) {
            WaitForPage();
            for (int cell = 0; cell < OverviewPageSize; ++cell) {
                if (start + cell < SetCount)
                    QCOMPARE(SetInCell(cell), start + cell);
                else
                    QCOMPARE(fForm->Overview->Grid1->Cell(cell).Shows, GridCell::Content::Empty);
                QVERIFY(!fForm->Overview->Grid1->Cell(cell).RedFrame);
            }
            Key(Qt::Key_PageDown);
        }
    }

    // A large still is scaled whole into its cell, proportions kept; an incomplete set is framed
    // red and a set without still of the chosen kind shows the placeholder.
    void cellsShowStillsScaledFramesAndPlaceholders() {
        const QImage halves = [] {
            QImage image(1440, 1152, QImage::Format_RGB32);
            image.fill(Qt::red);
            QPainter(&image).fillRect(720, 0, 720, 1152, Qt::blue);
            return image;
        }();
        fFiles << fFolder->Picture("big_1_1.jpg", halves)
               << fFolder->Still("wide_1_1.jpg", Qt::green, {2000, 500})
               << fFolder->Plain("clip_1_1.avi");
        fDialogs.OpenAnswers = {fFiles};
        fDialogs.QuestionAnswers = {mrNo};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        Key(Qt::Key_G);
        WaitForPage();
        const GridCell &big = fForm->Overview->Grid1->Cell(0);
        QCOMPARE(big.Picture.size(), PictureArea::CellSize);
        QVERIFY(SameColour(big.Picture.pixel(40, 72), Qt::red, 12));
        QVERIFY(SameColour(big.Picture.pixel(140, 72), Qt::blue, 12));
        QVERIFY(big.RedFrame);
        QCOMPARE(fForm->Overview->Grid1->Cell(1).Picture.size(), QSize(180, 45));
        QCOMPARE(fForm->Overview->Grid1->Cell(2).Shows, GridCell::Content::Placeholder);
        QVERIFY(fForm->Overview->Grid1->Cell(2).RedFrame);
        QCOMPARE(fDialogs.Questions.size(), 1); // the question about incomplete sets, answered No
    }

    // The overview's keys, from a set, land on the set the tables name; the page follows.
    void keysMoveTheCursor_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        QTest::newRow("right") << 0 << int(Qt::Key_Right) << 1;
        QTest::newRow("right at a row's end") << 3 << int(Qt::Key_Right) << 4;
        QTest::newRow("right across pages") << 15 << int(Qt::Key_Right) << 16;
        QTest::newRow("right at the last") << 39 << int(Qt::Key_Right) << 39;
        QTest::newRow("left at a row's start") << 4 << int(Qt::Key_Left) << 3;
        QTest::newRow("left at the first") << 0 << int(Qt::Key_Left) << 0;
        QTest::newRow("down") << 1 << int(Qt::Key_Down) << 5;
        QTest::newRow("down across pages") << 14 << int(Qt::Key_Down) << 18;
        QTest::newRow("down past the last") << 37 << int(Qt::Key_Down) << 39;
        QTest::newRow("up") << 17 << int(Qt::Key_Up) << 13;
        QTest::newRow("up past the first") << 2 << int(Qt::Key_Up) << 0;
        QTest::newRow("page down") << 5 << int(Qt::Key_PageDown) << 21;
        QTest::newRow("page down to the last") << 30 << int(Qt::Key_PageDown) << 39;
        QTest::newRow("page up") << 20 << int(Qt::Key_PageUp) << 4;
        QTest::newRow("page up to the first") << 3 << int(Qt::Key_PageUp) << 0;
        QTest::newRow("home") << 20 << int(Qt::Key_Home) << 0;
        QTest::newRow("end") << 5 << int(Qt::Key_End) << 39;
    }
    void keysMoveTheCursor() {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        OpenSets();
        WalkTo(from);
        Key(Qt::Key_G);
        Key(key);
        QCOMPARE(CursorPosition(), to);
        QCOMPARE(fForm->Overview->Grid1->Cursor(), to % OverviewPageSize);
        WaitForPage();
        QCOMPARE(SetInCell(0), to - to % OverviewPageSize);
        QCOMPARE(fForm->StatusBar1->PanelText(1), fFolder->Path(StemOf(to) + ".jpg"));
    }

    // The buttons move the cursor as their keys do and are enabled by the single view's rules;
    // the player waits for the single view.
    void buttonsMoveTheCursorAndFollowTheRules() {
        OpenSets();
        Key(Qt::Key_G);
        QCOMPARE(Controls(*fForm), QString("0011101"));
        QTest::mouseClick(fForm->BitBtn1, Qt::LeftButton);
        QCOMPARE(CursorPosition(), 16);
        QCOMPARE(Controls(*fForm), QString("1111101"));
        QTest::mouseClick(fForm->BitBtn6, Qt::LeftButton);
        QCOMPARE(CursorPosition(), 39);
        QCOMPARE(Controls(*fForm), QString("1100101"));
        QTest::mouseClick(fForm->BitBtn3, Qt::LeftButton);
        QCOMPARE(CursorPosition(), 23);
        QTest::mouseClick(fForm->BitBtn5, Qt::LeftButton);
        QCOMPARE(CursorPosition(), 0);
        QCOMPARE(Controls(*fForm), QString("0011101"));
        Key(Qt::Key_G);
        QCOMPARE(Controls(*fForm), QString("0011111"));
    }

    // The picture area's menu offers the overview in both views, under its key.
    void contextMenuTogglesTheOverview() {
        OpenSets(3);
        for (QWidget *area : {static_cast<QWidget *>(fForm->Image1),
                              static_cast<QWidget *>(fForm->Overview->Grid1)}) {
            QCOMPARE(area->contextMenuPolicy(), Qt::ActionsContextMenu);
            QVERIFY(area->actions().contains(fForm->Overview->ToggleOverview));
        }
        QCOMPARE(fForm->Overview->ToggleOverview->text(), QString(OverviewText::MenuText));
        QCOMPARE(fForm->Overview->ToggleOverview->shortcut(), QKeySequence(Qt::Key_G));
        fForm->Overview->ToggleOverview->trigger();
        QVERIFY(fForm->IsOverviewShown());
        fForm->Overview->ToggleOverview->trigger();
        QVERIFY(!fForm->IsOverviewShown());
    }

    // Space, Ctrl+A and Ctrl+Shift+A mark; marks stay across pages and show as ticks and counts.
    void keysMarkAcrossPages() {
        OpenSets();
        Key(Qt::Key_G);
        Key(Qt::Key_Right);
        Key(Qt::Key_Space);
        QCOMPARE(TickedCells(), QList<int>{1});
        Key(Qt::Key_PageDown);
        Key(Qt::Key_Space);
        QCOMPARE(TickedCells(), QList<int>{1});
        QCOMPARE(MarkedPanel(), OverviewText::Marked(2));
        Key(Qt::Key_Right);
        Key(Qt::Key_Space);
        Key(Qt::Key_Space); // and unmarked again
        QCOMPARE(TickedCells(), QList<int>{1});
        QCOMPARE(MarkedPanel(), OverviewText::Marked(2));
        Key(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(MarkedPanel(), OverviewText::Marked(SetCount));
        QCOMPARE(TickedCells().size(), OverviewPageSize);
        Key(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(MarkedPanel(), OverviewText::Marked(0));
        QVERIFY(TickedCells().isEmpty());
    }

    // A click places the cursor, Ctrl+click marks or unmarks, Shift+click marks from the cursor,
    // and a double-click shows the set in the single view.
    void mouseGestures() {
        OpenSets();
        Key(Qt::Key_G);
        Key(Qt::Key_PageDown);
        ClickCell(6);
        QCOMPARE(CursorPosition(), 22);
        QVERIFY(TickedCells().isEmpty());
        ClickCell(2, Qt::ControlModifier);
        QCOMPARE(TickedCells(), QList<int>{2});
        ClickCell(2, Qt::ControlModifier);
        QVERIFY(TickedCells().isEmpty());
        ClickCell(4);
        ClickCell(9, Qt::ShiftModifier);
        QCOMPARE(TickedCells(), (QList<int>{4, 5, 6, 7, 8, 9}));
        QCOMPARE(MarkedPanel(), OverviewText::Marked(6));
        QTest::mouseDClick(fForm->Overview->Grid1, Qt::LeftButton, Qt::NoModifier,
                           fForm->Overview->Grid1->CellRect(11).center());
        QVERIFY(!fForm->IsOverviewShown());
        QCOMPARE(CursorPosition(), 27);
        QCOMPARE(fForm->StatusBar1->PanelText(1), fFolder->Path(StemOf(27) + ".jpg"));
        // Return leaves as well.
        Key(Qt::Key_G);
        Key(Qt::Key_Left);
        Key(Qt::Key_Return);
        QVERIFY(!fForm->IsOverviewShown());
        QCOMPARE(CursorPosition(), 26);
    }

    // Marked sets on several pages go with all their files after one question; nothing else does.
    void deletesMarkedSetsAcrossPages_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(mrYes);
        QTest::newRow("no") << int(mrNo);
    }
    void deletesMarkedSetsAcrossPages() {
        QFETCH(int, answer);
        OpenSets();
        fFolder->Plain("cam_001_1200.txt"); // shares a set's prefix but is no file of it
        Key(Qt::Key_G);
        for (const int cell : {1, 3})
            ClickCell(cell, Qt::ControlModifier);
        Key(Qt::Key_PageDown);
        ClickCell(14, Qt::ControlModifier);
        Key(Qt::Key_End);
        ClickCell(6, Qt::ControlModifier);
        ClickCell(5); // the cursor, unmarked, stays
        const QStringList before = fFolder->Listing();
        QStringList prefixes = Prefixes(*fForm);
        for (const int position : {38, 30, 3, 1})
            prefixes.removeAt(position);
        const QStringList expected = answer == mrYes ? ListingWithout({1, 3, 30, 38}) : before;

        fDialogs.QuestionAnswers = {answer};
        Key(Qt::Key_Delete);

        QCOMPARE(fDialogs.Questions, QStringList{OverviewText::DeleteQuestion(4, 16, 0)});
        CarryOutDeletes();
        QCOMPARE(fFolder->Listing(), expected);
        if (answer != mrYes) {
            QCOMPARE(fForm->ListOfGroups->GetCount(), SetCount);
            QCOMPARE(MarkedPanel(), OverviewText::Marked(4));
            return;
        }
        QCOMPARE(fForm->ListOfGroups->GetCount(), SetCount - 4);
        QCOMPARE(ActiveStem(), StemOf(37));
        QCOMPARE(MarkedPanel(), OverviewText::Marked(0));
        QVERIFY(TickedCells().isEmpty());
        QCOMPARE(Prefixes(*fForm), prefixes);
    }

    // Without marks Delete takes the cursor's set alone, unasked, and the cursor goes on as the
    // single view's does; marked sets on deleting the cursor's own set move it past them.
    void deletesTheCursorsSetWhenNoneIsMarked() {
        OpenSets(20);
        Key(Qt::Key_G);
        Key(Qt::Key_End);
        QTest::mouseClick(fForm->BitBtn2, Qt::LeftButton);
        QVERIFY(fDialogs.Questions.isEmpty());
        CarryOutDeletes();
        QCOMPARE(fFolder->Listing(), ListingWithout({19}));
        QCOMPARE(ActiveStem(), StemOf(18));
        QCOMPARE(fForm->Overview->Grid1->Cursor(), 2);
        QCOMPARE(Controls(*fForm), QString("1100101"));

        Key(Qt::Key_Home);
        Key(Qt::Key_Space);
        Key(Qt::Key_Right);
        Key(Qt::Key_Space);
        Key(Qt::Key_Left);
        fDialogs.QuestionAnswers = {mrYes};
        Key(Qt::Key_Delete);
        QCOMPARE(fDialogs.Questions, QStringList{OverviewText::DeleteQuestion(2, 8, 0)});
        CarryOutDeletes();
        QCOMPARE(fFolder->Listing(), ListingWithout({0, 1, 19}));
        QCOMPARE(ActiveStem(), StemOf(2));
        QCOMPARE(Controls(*fForm), QString("0011101"));
    }

    // Deleting every set leaves an empty window in the single view.
    void deletingEverySetLeavesTheOverview() {
        OpenSets(3);
        Key(Qt::Key_G);
        Key(Qt::Key_A, Qt::ControlModifier);
        fDialogs.QuestionAnswers = {mrYes};
        Key(Qt::Key_Delete);
        CarryOutDeletes();
        QCOMPARE(fFolder->Listing(), QStringList());
        QVERIFY(!fForm->IsOverviewShown());
        QVERIFY(fForm->Image1->isVisible());
        QCOMPARE(Controls(*fForm), QString("0000000"));
        QVERIFY(!fForm->Overview->ToggleOverview->isEnabled());
        QCOMPARE(fForm->StatusBar1->PanelText(1), QString("No picture found."));
    }

    // Opening files again drops the marks.
    void openingDropsMarks() {
        OpenSets(5);
        Key(Qt::Key_G);
        Key(Qt::Key_A, Qt::ControlModifier);
        fDialogs.OpenAnswers = {fFiles};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        QCOMPARE(MarkedPanel(), OverviewText::Marked(0));
        QVERIFY(TickedCells().isEmpty());
    }

    // A still that cannot be read shows the crossed placeholder quietly; the single view reports
    // it once the set is shown there.
    void damagedStillIsCrossedQuietly() {
        OpenSets(3);
        QFile::resize(fFolder->Path(StemOf(1) + ".jpg"), 0);
        fFolder->Plain(StemOf(1) + ".jpg", "not a still");
        Key(Qt::Key_G);
        WaitForPage();
        QCOMPARE(fForm->Overview->Grid1->Cell(1).Shows, GridCell::Content::Placeholder);
        QCOMPARE(SetInCell(0), 0);
        QVERIFY(fDialogs.Errors.isEmpty());
        Key(Qt::Key_Right);
        Key(Qt::Key_G);
        QCOMPARE(fDialogs.Errors.size(), 1);
        QVERIFY(fDialogs.Errors.at(0).contains(QLatin1String("JPEG error")));
        fDialogs.Errors.clear();
    }

    // The bmp/jpg choice changes the cells' stills.
    void stillChoiceChangesTheCells() {
        for (int position = 0; position < 2; ++position) {
            const QString stem = StemOf(position);
            fFiles << fFolder->Still(stem + ".jpg", ColourOf(position), SmallStill)
                   << fFolder->Still(stem + ".bmp", ColourOf(position + 2), SmallStill);
        }
        fDialogs.OpenAnswers = {fFiles};
        fDialogs.QuestionAnswers = {mrNo};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        Key(Qt::Key_G);
        WaitForPage();
        QCOMPARE(SetInCell(1), 1);
        QTest::mouseClick(fForm->RadioGroup1->Button(PictureArea::BitmapKind), Qt::LeftButton);
        WaitForPage();
        QCOMPARE(SetInCell(0), 2);
        QCOMPARE(SetInCell(1), 3);
        QVERIFY(fForm->IsOverviewShown());
    }

    // A still written again on disk is read again.
    void rewrittenStillIsReadAgain() {
        OpenSets(2);
        Key(Qt::Key_G);
        WaitForPage();
        QCOMPARE(SetInCell(1), 1);
        Key(Qt::Key_G);
        fFolder->Still(StemOf(1) + ".jpg", ColourOf(7), SmallStill);
        Key(Qt::Key_G);
        QTRY_COMPARE_WITH_TIMEOUT(SetInCell(1), 7, ArrivalDeadlineMs);
    }

    // While a clip plays G does nothing; once it has ended G works again, and the player waits
    // for the single view.
    void gDoesNothingWhileAClipPlays() {
        QStringList files = MakeSet(0);
        QFile::remove(files.first());
        QVERIFY(
            QFile::copy(QStringLiteral(ORVANTA_FIXTURES_DIR "/clips/mjpeg.avi"), files.first()));
        fDialogs.OpenAnswers = {files};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        QTest::mouseClick(fForm->MediaPlayer1, Qt::LeftButton);
        QVERIFY(!fForm->BitBtn4->isEnabled());
        Key(Qt::Key_G);
        QVERIFY(!fForm->IsOverviewShown());
        QTRY_VERIFY_WITH_TIMEOUT(fForm->BitBtn4->isEnabled(), 20000);
        Key(Qt::Key_G);
        QVERIFY(fForm->IsOverviewShown());
        QVERIFY(!fForm->MediaPlayer1->isEnabled());
    }

    // In a watched folder, arrivals take their place in the grid and emptied sets leave it.
    void liveFolderFollowsInTheOverview() {
        for (int position = 0; position < 3; ++position)
            MakeSet(position);
        fForm->OpenNamedPaths({fFolder->Root()}, fFolder->Root());
        QCOMPARE(fForm->ListOfGroups->GetCount(), 3);
        Key(Qt::Key_G);
        Key(Qt::Key_Right);
        MakeSet(3);
        QTRY_COMPARE_WITH_TIMEOUT(fForm->ListOfGroups->GetCount(), 4, ArrivalDeadlineMs);
        QTRY_COMPARE_WITH_TIMEOUT(SetInCell(3), 3, ArrivalDeadlineMs);
        QCOMPARE(fForm->Overview->Grid1->Cursor(), 1);
        QCOMPARE(Controls(*fForm), QString("1111101"));

        Key(Qt::Key_Space);
        for (const char *kind : {".avi", ".xml", ".bmp", ".jpg"})
            QVERIFY(QFile::remove(fFolder->Path(StemOf(1) + kind)));
        QTRY_COMPARE_WITH_TIMEOUT(fForm->ListOfGroups->GetCount(), 3, ArrivalDeadlineMs);
        QVERIFY(fForm->IsOverviewShown());
        QCOMPARE(ActiveStem(), StemOf(2));
        QCOMPARE(MarkedPanel(), OverviewText::Marked(0));
        QTRY_COMPARE_WITH_TIMEOUT(SetInCell(1), 2, ArrivalDeadlineMs);
        QCOMPARE(SetInCell(2), 3);
        QCOMPARE(fForm->Overview->Grid1->Cell(3).Shows, GridCell::Content::Empty);
    }
};

QTEST_MAIN(OverviewTest)
#include "test_overview.moc"
