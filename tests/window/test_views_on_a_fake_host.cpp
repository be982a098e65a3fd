// The views alone, each on a host that stands in for the window: what they show and ask for
// follows from their keys, with no file read.
#include "FakeHost.h"
#include "LookCloser.h"
#include "OverviewGrid.h"
#include "OverviewText.h"
#include "OverviewView.h"
#include "PictureArea.h"
#include "StoryboardText.h"
#include "StoryboardView.h"
#include "Verdicts.h"

#include <QLabel>
#include <QTest>

#include <optional>

namespace {
using Key = KeyTable::Command;
using PictureArea::OverviewColumns;
using PictureArea::OverviewPageSize;

constexpr int RingSize = 40;

} // namespace

class ViewsOnAFakeHostTest : public QObject {
    Q_OBJECT

private slots:
    // The cursor moves by the overview's keys and pages, held within the ring's ends.
    void overviewCursorFollowsItsKeys() {
        FakeHost host(RingSize);
        OverviewView overview(host, host.Area(), nullptr);
        host.Serve(overview);
        host.Place(0);
        host.BringUp(overview);
        const struct {
            std::optional<Key> Command; // none: Next as the overview takes it
            int Direction;
            int Expected;
        } steps[] = {
            {Key::CursorRight, 0, 1},
            {Key::CursorDown, 0, 1 + OverviewColumns},
            {Key::CursorLeft, 0, OverviewColumns},
            {Key::CursorUp, 0, 0},
            {Key::CursorUp, 0, 0},
            {Key::CursorLeft, 0, 0},
            {std::nullopt, 1, OverviewPageSize},
            {std::nullopt, 1, 2 * OverviewPageSize},
            {std::nullopt, 1, RingSize - 1},
            {Key::CursorRight, 0, RingSize - 1},
            {std::nullopt, -1, RingSize - 1 - OverviewPageSize},
        };
        for (const auto &step : steps) {
            if (step.Command)
                QVERIFY(host.Press(*step.Command));
            else
                QVERIFY(overview.Walk(step.Direction));
            QCOMPARE(host.PositionOfShown(), step.Expected);
            // The grid shows the cursor's page with the cursor on its cell.
            QCOMPARE(overview.Grid1->Cursor(), step.Expected % OverviewPageSize);
        }
    }

    // Marks by Space, Ctrl+A, Ctrl+Shift+A and Shift-click, counted on the third panel's note.
    void overviewMarksAreCounted() {
        FakeHost host(RingSize);
        OverviewView overview(host, host.Area(), nullptr);
        host.Serve(overview);
        host.Place(2);
        host.BringUp(overview);
        QCOMPARE(overview.Note(), OverviewText::Marked(0));
        QVERIFY(host.Press(Key::Mark));
        QVERIFY(host.At(2)->IsMarked());
        QCOMPARE(overview.Note(), OverviewText::Marked(1));
        // Shift-click marks from the cursor to the cell clicked and moves the cursor there.
        QTest::mouseClick(overview.Grid1, Qt::LeftButton, Qt::ShiftModifier,
                          overview.Grid1->CellRect(6).center());
        QCOMPARE(host.PositionOfShown(), 6);
        QCOMPARE(overview.Note(), OverviewText::Marked(5));
        QVERIFY(host.Press(Key::Mark));
        QCOMPARE(overview.Note(), OverviewText::Marked(4));
        QVERIFY(host.Press(Key::MarkAll));
        QCOMPARE(overview.Note(), OverviewText::Marked(RingSize));
        QVERIFY(host.Press(Key::MarkNone));
        QCOMPARE(overview.Note(), OverviewText::Marked(0));
    }

    // Delete takes the marked sets, or the cursor's, and the cursor goes to the first set after it
    // that stays, else the last before it.
    void overviewDeleteTakesTheMarkedAndChoosesTheNext_data() {
        QTest::addColumn<int>("sets");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QList<int>>("marked");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QList<int>>("deleted");
        QTest::addColumn<int>("next"); // the position before the delete, or -1 for none
        QTest::newRow("the cursor's, no question")
            << RingSize << 3 << QList<int>{} << -1 << QList<int>{3} << 4;
        QTest::newRow("the last set's")
            << RingSize << 39 << QList<int>{} << -1 << QList<int>{39} << 38;
        QTest::newRow("one marked elsewhere")
            << RingSize << 3 << QList<int>{20} << -1 << QList<int>{20} << 3;
        QTest::newRow("marked around the cursor")
            << RingSize << 4 << QList<int>{3, 4, 5} << int(mrYes) << QList<int>{3, 4, 5} << 6;
        QTest::newRow("marked at the end") << RingSize << 38 << QList<int>{37, 38, 39} << int(mrYes)
                                           << QList<int>{37, 38, 39} << 36;
        QTest::newRow("answered No")
            << RingSize << 4 << QList<int>{3, 4, 5} << int(mrNo) << QList<int>{} << -1;
        QTest::newRow("the only set") << 1 << 0 << QList<int>{} << -1 << QList<int>{0} << -1;
        QTest::newRow("every set")
            << 3 << 1 << QList<int>{0, 1, 2} << int(mrYes) << QList<int>{0, 1, 2} << -1;
    }
    void overviewDeleteTakesTheMarkedAndChoosesTheNext() {
        QFETCH(int, sets);
        QFETCH(int, cursor);
        QFETCH(QList<int>, marked);
        QFETCH(int, answer);
        QFETCH(QList<int>, deleted);
        QFETCH(int, next);
        FakeHost host(sets);
        OverviewView overview(host, host.Area(), nullptr);
        host.Serve(overview);
        for (const int position : marked)
            host.At(position)->SetMarked(true);
        host.Place(cursor);
        host.BringUp(overview);
        if (answer >= 0)
            host.Answers.QuestionAnswers.append(answer);
        std::vector<std::u16string> expected;
        for (const int position : deleted)
            expected.push_back(host.At(position)->Prefix());
        const tGroup *expectedNext = next >= 0 ? host.At(next) : nullptr;

        QVERIFY(overview.Delete());
        QCOMPARE(host.Answers.Questions.size(), marked.size() > 1 ? 1 : 0);
        if (deleted.isEmpty()) {
            QVERIFY(host.Deleted.empty());
            QCOMPARE(host.PositionOfShown(), cursor);
            return;
        }
        QCOMPARE(host.Deleted.size(), std::size_t(1));
        QVERIFY(host.Deleted.front() == expected);
        QCOMPARE(host.NextAfterDelete, expectedNext);
        QCOMPARE(host.ShownSet(), expectedNext);
    }

    // G brings the overview up and takes it down; its own keys work only while it is up.
    void overviewKeysWorkWhileItIsUp() {
        FakeHost host(RingSize);
        OverviewView overview(host, host.Area(), nullptr);
        host.Serve(overview);
        host.Place(5);
        host.ShowSet(host.ShownSet());
        QVERIFY(!host.Press(Key::CursorRight));
        QVERIFY(host.Press(Key::ToggleOverview));
        QCOMPARE(host.ViewUp(), &overview);
        QVERIFY(overview.Grid1->isVisibleTo(&host.Area()));
        QVERIFY(host.Press(Key::CursorRight));
        QCOMPARE(host.PositionOfShown(), 6);
        QVERIFY(host.Press(Key::ShowCursorSet));
        QCOMPARE(host.ViewUp(), nullptr);
        QVERIFY(!overview.Grid1->isVisibleTo(&host.Area()));
        QVERIFY(!host.Press(Key::CursorRight));
        QCOMPARE(host.PositionOfShown(), 6);
    }

    // The storyboard's cursor stays within its sixteen cells, and a set without a clip shows the
    // placeholder with the reason and plays nothing.
    void storyboardCursorAndASetWithoutAClip() {
        FakeHost host(RingSize);
        StoryboardView storyboard(host, host.Area(), nullptr);
        host.Serve(storyboard);
        host.Place(0);
        host.BringUp(storyboard);
        QCOMPARE(host.Placeholder, QString::fromUtf8(StoryboardText::NoClip));
        const struct {
            Key Command;
            int Expected;
        } steps[] = {
            {Key::FrameCursorLeft, 0},
            {Key::FrameCursorUp, 0},
            {Key::FrameCursorRight, 1},
            {Key::FrameCursorDown, 1 + OverviewColumns},
            {Key::FrameCursorDown, 1 + 2 * OverviewColumns},
            {Key::FrameCursorDown, 1 + 3 * OverviewColumns},
            {Key::FrameCursorDown, OverviewPageSize - 1},
            {Key::FrameCursorRight, OverviewPageSize - 1},
        };
        for (const auto &step : steps) {
            QVERIFY(host.Press(step.Command));
            QCOMPARE(storyboard.Grid2->Cursor(), step.Expected);
        }
        QVERIFY(host.Press(Key::PlayFromCursor));
        QVERIFY(host.Played.empty());
        // The cursor stays where it was from set to set; Esc goes back to the view beneath.
        host.ShowSet(host.At(1));
        QCOMPARE(storyboard.Grid2->Cursor(), OverviewPageSize - 1);
        QVERIFY(host.Press(Key::CloseStoryboard));
        QCOMPARE(host.ViewUp(), nullptr);
        QVERIFY(!host.Press(Key::FrameCursorLeft));
    }

    // Opened over the overview, the storyboard goes back to it, and G does not leave it.
    void storyboardGoesBackToTheOverview() {
        FakeHost host(RingSize);
        OverviewView overview(host, host.Area(), nullptr);
        StoryboardView storyboard(host, host.Area(), nullptr);
        host.Serve(overview);
        host.Serve(storyboard);
        host.Place(0);
        host.BringUp(overview);
        QVERIFY(host.Press(Key::ToggleStoryboard));
        QCOMPARE(host.ViewUp(), &storyboard);
        QVERIFY(!host.Press(Key::ToggleOverview));
        QVERIFY(!host.Press(Key::CursorRight));
        QVERIFY(host.Press(Key::ToggleStoryboard));
        QCOMPARE(host.ViewUp(), &overview);
        QVERIFY(host.Press(Key::CursorRight));
        QCOMPARE(host.PositionOfShown(), 1);
    }

    // Looking closer shows the area's size around the spot, stopping at the picture's edges.
    void lookingCloserStopsAtThePicturesEdges_data() {
        QTest::addColumn<QPoint>("spot");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QPoint>("corner");
        const int w = PictureArea::Width;
        const int h = PictureArea::Height;
        QTest::newRow("in the middle")
            << QPoint(2000, 1500) << QSize(4000, 3000) << QPoint(2000 - w / 2, 1500 - h / 2);
        QTest::newRow("top-left corner") << QPoint(10, 10) << QSize(4000, 3000) << QPoint(0, 0);
        QTest::newRow("bottom-right corner")
            << QPoint(3999, 2999) << QSize(4000, 3000) << QPoint(4000 - w, 3000 - h);
        QTest::newRow("past the picture")
            << QPoint(-50, 9000) << QSize(4000, 3000) << QPoint(0, 3000 - h);
        QTest::newRow("as wide as the area")
            << QPoint(700, 500) << QSize(w, 2 * h) << QPoint(0, 500 - h / 2);
        QTest::newRow("smaller than the area")
            << QPoint(100, 100) << QSize(320, 240) << QPoint(0, 0);
    }
    void lookingCloserStopsAtThePicturesEdges() {
        QFETCH(QPoint, spot);
        QFETCH(QSize, picture);
        QFETCH(QPoint, corner);
        QCOMPARE(LookCloser::CornerAround(spot, picture, PictureArea::Size), corner);
    }

    // K takes the overview's marked sets, else the cursor's: kept together, and let go together
    // once all are; the cells carry the badge. N looks on from the cursor for a set not seen.
    void verdictsTakeTheOverviewsChoice() {
        FakeHost host(RingSize);
        OverviewView overview(host, host.Area(), nullptr);
        Verdicts verdicts(host, host.Area(), nullptr);
        host.Serve(overview);
        host.Serve(verdicts);
        host.Place(1);
        host.BringUp(overview);
        QVERIFY(host.Press(Key::Keep));
        QVERIFY(host.At(1)->IsKept());
        QVERIFY(overview.Grid1->Cell(1).Kept);
        QVERIFY(host.Press(Key::Mark));
        QVERIFY(host.Press(Key::CursorRight));
        QVERIFY(host.Press(Key::Mark));
        // One of the two marked is kept already: both are kept now.
        QVERIFY(host.Press(Key::Keep));
        QVERIFY(host.At(1)->IsKept() && host.At(2)->IsKept());
        QVERIFY(!host.At(0)->IsKept() && !host.At(3)->IsKept());
        QVERIFY(host.Press(Key::Keep));
        QVERIFY(!host.At(1)->IsKept() && !host.At(2)->IsKept());
        QVERIFY(!overview.Grid1->Cell(2).Kept);
        // The overview's cells carry the marks: the single view's badge stands aside.
        QVERIFY(host.Press(Key::Keep));
        QVERIFY(!verdicts.KeptBadge->isVisible());

        for (const int seen : {3, 4, 6})
            verdicts.See(*host.At(seen));
        QCOMPARE(verdicts.SeenCount(), 3);
        QVERIFY(host.Press(Key::NextUnseen));
        QCOMPARE(host.PositionOfShown(), 5);
        QVERIFY(overview.Grid1->Cell(4).Seen && !overview.Grid1->Cell(5).Seen);
        QVERIFY(host.Press(Key::NextUnseen));
        QCOMPARE(host.PositionOfShown(), 7);
    }
};

QTEST_MAIN(ViewsOnAFakeHostTest)
#include "test_views_on_a_fake_host.moc"
