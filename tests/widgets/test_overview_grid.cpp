// The overview's grid: where its cells lie, what a click hands on, and what a cell draws.
#include "OverviewGrid.h"
#include "PictureArea.h"
#include "Pixels.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

QImage Filled(QSize paSize, const QColor &paColour) {
    QImage image(paSize, QImage::Format_RGB32);
    image.fill(paColour);
    return image;
}

GridCell PictureCell(const QImage &paPicture, bool paTicked = false, bool paFramed = false) {
    GridCell cell;
    cell.Shows = GridCell::Content::Picture;
    cell.Picture = paPicture;
    cell.Ticked = paTicked;
    cell.RedFrame = paFramed;
    return cell;
}

} // namespace

class OverviewGridTest : public QObject {
    Q_OBJECT

private:
    OverviewGrid *fGrid = nullptr;

    QImage Drawn() const { return fGrid->grab().toImage(); }

private slots:
    void init() {
        fGrid = new OverviewGrid(PictureArea::OverviewColumns, PictureArea::OverviewRows,
                                 PictureArea::CellSize);
        fGrid->show();
        QVERIFY(QTest::qWaitForWindowExposed(fGrid));
    }
    void cleanup() {
        delete fGrid;
        fGrid = nullptr;
    }

    void cellsTileTheAreaRowByRow() {
        QCOMPARE(fGrid->size(), PictureArea::Size);
        QCOMPARE(fGrid->CellRect(0), QRect(0, 0, 180, 144));
        QCOMPARE(fGrid->CellRect(5), QRect(180, 144, 180, 144));
        QCOMPARE(fGrid->CellRect(15), QRect(540, 432, 180, 144));
        QCOMPARE(fGrid->CellAt({179, 143}), 0);
        QCOMPARE(fGrid->CellAt({180, 143}), 1);
        QCOMPARE(fGrid->CellAt({0, 144}), 4);
        QCOMPARE(fGrid->CellAt({719, 575}), 15);
        QCOMPARE(fGrid->CellAt({720, 10}), -1);
        QCOMPARE(fGrid->CellAt({-1, 10}), -1);
    }

    // Left clicks hand on the cell and the modifiers; other buttons hand on nothing.
    void clicksNameTheirCell() {
        QSignalSpy clicked(fGrid, &OverviewGrid::CellClicked);
        QSignalSpy doubleClicked(fGrid, &OverviewGrid::CellDoubleClicked);
        QTest::mouseClick(fGrid, Qt::LeftButton, Qt::ControlModifier, fGrid->CellRect(6).center());
        QTest::mouseClick(fGrid, Qt::RightButton, Qt::NoModifier, fGrid->CellRect(2).center());
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.at(0).at(0).toInt(), 6);
        QCOMPARE(clicked.at(0).at(1).value<Qt::KeyboardModifiers>(),
                 Qt::KeyboardModifiers(Qt::ControlModifier));
        QTest::mouseDClick(fGrid, Qt::LeftButton, Qt::NoModifier, fGrid->CellRect(9).center());
        QCOMPARE(doubleClicked.size(), 1);
        QCOMPARE(doubleClicked.at(0).at(0).toInt(), 9);
    }

    // A picture is centred in its cell; the cursor's frame, the red frame and the mark are drawn
    // over it; a grey picture marked still differs plainly from one not marked.
    void cellsDrawWhatTheyAreGiven() {
        const QColor grey(128, 128, 128);
        fGrid->SetCells({PictureCell(Filled({180, 90}, grey)),
                         PictureCell(Filled({180, 144}, grey), true),
                         PictureCell(Filled({180, 144}, grey), false, true)});
        fGrid->SetCursor(0);
        const QImage drawn = Drawn();
        // Cell 0: the picture in the middle rows only, the cursor's frame along its sides and foot.
        QVERIFY(SameColour(drawn.pixel(90, 72), grey));
        QVERIFY(!SameColour(drawn.pixel(90, 20), grey));
        QVERIFY(SameColour(drawn.pixel(1, 72), OverviewGrid::CursorColour));
        QVERIFY(SameColour(drawn.pixel(178, 72), OverviewGrid::CursorColour));
        QVERIFY(SameColour(drawn.pixel(90, 142), OverviewGrid::CursorColour));
        // Cell 1: tinted, with the tick's disc near the top-right corner.
        const QRgb tinted = drawn.pixel(180 + 40, 100);
        QVERIFY(qGreen(tinted) > qRed(tinted) + 20);
        QVERIFY(!SameColour(tinted, grey, 20));
        QVERIFY(SameColour(drawn.pixel(180 + 180 - 8 - 14, 8 + 4), OverviewGrid::MarkColour, 30));
        QVERIFY(!SameColour(drawn.pixel(180 + 1, 72), OverviewGrid::CursorColour));
        // Cell 2: framed red, no mark.
        QVERIFY(SameColour(drawn.pixel(360 + 1, 72), Qt::red));
        QVERIFY(SameColour(drawn.pixel(360 + 90, 72), grey));
        // Moving the cursor moves its frame.
        fGrid->SetCursor(2);
        const QImage moved = Drawn();
        QVERIFY(SameColour(moved.pixel(360 + 90, 142), OverviewGrid::CursorColour));
        QVERIFY(SameColour(moved.pixel(1, 72), grey));
    }

    // Cameras burn their clock into the top rows: the cursor leaves them in sight, and the
    // caption stands on a dark strip at the foot, its long names shortened in the middle.
    void cursorAndCaptionLeaveTheTopRowsInSight() {
        const QColor pale(230, 230, 120);
        GridCell named = PictureCell(Filled(PictureArea::CellSize, pale));
        named.Caption = QStringLiteral("cam1_1216");
        GridCell longName = named;
        longName.Caption = QStringLiteral("front_gate_north_camera_2026_12_16_0830_fast");
        fGrid->SetCells({named, named, longName});
        fGrid->SetCursor(0);
        const QImage drawn = Drawn();
        for (const int cell : {0, 1})
            for (int x = 8; x < 172; x += 8)
                for (int y = 0; y < 20; ++y)
                    QVERIFY2(
                        SameColour(drawn.pixel(180 * cell + x, y), pale),
                        qPrintable(QStringLiteral("cell %1 at %2,%3").arg(cell).arg(x).arg(y)));
        const int strip = fGrid->CaptionHeight();
        QVERIFY(strip > 6 && strip < 30);
        // The strip darkens the picture; its text is light, a long one on both sides of the middle.
        QVERIFY(qGray(drawn.pixel(180 + 2, 144 - strip / 2)) < qGray(pale.rgb()) / 2);
        const auto inkIn = [&drawn, strip](int paLeft, int paRight) {
            int ink = 0;
            for (int x = paLeft; x < paRight; ++x)
                for (int y = 144 - strip; y < 144; ++y)
                    ink += qGray(drawn.pixel(x, y)) > 200 ? 1 : 0;
            return ink;
        };
        QVERIFY(inkIn(180, 360) > 0);
        QVERIFY(inkIn(360, 360 + 90) > 0 && inkIn(360 + 90, 540) > 0);
    }

    // A seen set's dot sits quietly on the caption strip; a kept set's badge stands in the bottom
    // left corner above it, the picture untouched elsewhere.
    void seenAndKeptCellsCarryTheirMarks() {
        const QColor pale(230, 230, 120);
        GridCell plain = PictureCell(Filled(PictureArea::CellSize, pale));
        plain.Caption = QStringLiteral("cam1_1216");
        GridCell seen = plain;
        seen.Seen = true;
        GridCell kept = plain;
        kept.Kept = true;
        fGrid->SetCells({plain, seen, kept});
        const QImage drawn = Drawn();
        const int strip = fGrid->CaptionHeight();
        const auto count = [&drawn](int paCell, QRect paArea, const QColor &paColour) {
            int matching = 0;
            const QPoint origin = QPoint(180 * paCell, 0);
            for (int x = paArea.left(); x <= paArea.right(); ++x)
                for (int y = paArea.top(); y <= paArea.bottom(); ++y)
                    matching += SameColour(drawn.pixel(origin + QPoint(x, y)), paColour) ? 1 : 0;
            return matching;
        };
        const QRect stripStart(0, 144 - strip, 16, strip);
        QCOMPARE(count(0, stripStart, OverviewGrid::SeenColour), 0);
        QVERIFY(count(1, stripStart, OverviewGrid::SeenColour) >= 9);
        const QRect corner(0, 144 - 2 * strip, 24, strip);
        QCOMPARE(count(0, corner, OverviewGrid::KeptColour), 0);
        QCOMPARE(count(1, corner, OverviewGrid::KeptColour), 0);
        QVERIFY(count(2, corner, OverviewGrid::KeptColour) > corner.width() * corner.height() / 3);
        // The top rows, where cameras burn in their clock, stay in sight.
        QCOMPARE(count(2, QRect(0, 0, 180, 20), pale), 180 * 20);
    }

    // The other contents: nothing past the last item, a quiet note while waiting, the cross.
    void emptyWaitingAndPlaceholderCellsDiffer() {
        GridCell waiting;
        waiting.Shows = GridCell::Content::Waiting;
        GridCell placeholder;
        placeholder.Shows = GridCell::Content::Placeholder;
        fGrid->SetCells({waiting, placeholder});
        const QImage drawn = Drawn();
        // The cross runs through the cell's middle; the waiting cell's middle holds its note.
        QVERIFY(SameColour(drawn.pixel(180 + 90, 72), QColor(215, 215, 215), 20));
        QVERIFY(SameColour(drawn.pixel(180 + 30, 72), Qt::white));
        bool note = false;
        for (int x = 40; x < 140 && !note; ++x)
            note = !SameColour(drawn.pixel(x, 72), Qt::white, 3);
        QVERIFY(note);
        QVERIFY(!SameColour(drawn.pixel(360 + 90, 72), Qt::white, 40));
        QCOMPARE(fGrid->Cell(2).Shows, GridCell::Content::Empty);
    }
};

QTEST_MAIN(OverviewGridTest)
#include "test_overview_grid.moc"
