// The storyboard: the shown set's clip as sixteen frames over the picture area, walked set by set,
// a cell played from its moment.
#include "StoryboardView.h"

#include "ClipControl.h"
#include "FailureText.h"
#include "FileNames.h"
#include "KeyTable.h"
#include "OverviewGrid.h"
#include "PictureArea.h"
#include "RingOrder.h"
#include "StatusPanels.h"
#include "StoryboardLoader.h"
#include "StoryboardText.h"
#include "ViewHost.h"

#include <QAction>
#include <QTimer>

#include <algorithm>

namespace {
using PictureArea::OverviewColumns;
using PictureArea::OverviewPageSize;

// Where cell paCell of a clip paDurationMs long stands, when its frame has not told.
qint64 CellTime(int paCell, qint64 paDurationMs) {
    // The middle of the cell's share of the clip: with sixteen cells and 32000 ms, cell 0 stands
    // at 1000, cell 1 at 3000 and cell 15 at 31000. Multiplying before dividing keeps the rounding
    // below a millisecond.
    return paDurationMs * (2 * paCell + 1) / (2 * OverviewPageSize);
}
// What cell paFrame shows of paBoard, whose frames were read in device pixels of paRatio.
GridCell StoryboardCell(const Storyboard &paBoard, int paFrame, qreal paRatio) {
    const auto index = static_cast<std::size_t>(paFrame);
    GridCell cell;
    // States may hold fewer frames than the grid has cells; a cell beyond its end counts as
    // waiting.
    switch (index < paBoard.States.size() ? paBoard.States[index] : Storyboard::Frame::Waiting) {
    case Storyboard::Frame::Waiting:
        cell.Shows = GridCell::Content::Waiting;
        break;
    case Storyboard::Frame::Read:
        cell.Shows = GridCell::Content::Picture;
        cell.Picture = paBoard.Pictures[index];
        // Without the ratio, a picture read for a screen of ratio 2 would be drawn at twice its
        // cell's size.
        cell.Picture.setDevicePixelRatio(paRatio);
        cell.Label =
            StoryboardText::CellLabel(paBoard.TimesMs[index], paBoard.DurationMs, OverviewPageSize);
        break;
    case Storyboard::Frame::Unreadable:
        cell.Shows = GridCell::Content::Placeholder;
        break;
    }
    return cell;
}
} // namespace

StoryboardView::StoryboardView(ViewHost &paHost, QWidget &paArea, QObject *paParent)
    : QObject(paParent), Grid2(new OverviewGrid(OverviewColumns, PictureArea::OverviewRows,
                                                PictureArea::CellSize, &paArea)),
      ToggleStoryboard(nullptr),
      Storyboards(new StoryboardLoader(OverviewPageSize, PictureArea::CellSize, this)),
      fHost(paHost), fAhead(new QTimer(this)) {
    Grid2->hide();
    connect(Storyboards, &StoryboardLoader::StoryboardChanged, this,
            [this](const QString &paClip, int paFrame) { Arrived(paClip, paFrame); });
    // Each Show() starts this timer again, so a quick walk through the sets reads nothing ahead
    // until it rests on one.
    fAhead->setSingleShot(true);
    fAhead->setInterval(AheadRestMs);
    connect(fAhead, &QTimer::timeout, this, [this] { ReadAhead(); });

    using Key = KeyTable::Command;
    ToggleStoryboard = fHost.AddKey(Key::ToggleStoryboard, [this] { ToggleStoryboardExecute(); });
    ToggleStoryboard->setText(QString::fromUtf8(StoryboardText::MenuText));
    fHost.AddToMenu(*ToggleStoryboard);

    // These keys are collected so that EnableKeys() can switch them together. ToggleStoryboard
    // stays out of the list, because it must also work while the storyboard is closed.
    const auto addKey = [this](Key paCommand, std::function<void()> paHandler) {
        StoryboardKeys.append(fHost.AddKey(paCommand, std::move(paHandler)));
    };
    addKey(Key::FrameCursorLeft, [this] { MoveCursor(-1); });
    addKey(Key::FrameCursorRight, [this] { MoveCursor(1); });
    addKey(Key::FrameCursorUp, [this] { MoveCursor(-OverviewColumns); });
    addKey(Key::FrameCursorDown, [this] { MoveCursor(OverviewColumns); });
    addKey(Key::PlayFromCursor, [this] { PlayFrom(fCursor); });
    addKey(Key::CloseStoryboard, [this] { ToggleStoryboardExecute(); });

    connect(Grid2, &OverviewGrid::CellClicked, this,
            [this](int paCell, Qt::KeyboardModifiers) { fHost.Run([&] { PlaceCursor(paCell); }); });
    connect(Grid2, &OverviewGrid::CellDoubleClicked, this,
            [this](int paCell) { fHost.Run([&] { PlayFrom(paCell); }); });
}

// Serves both the toggle key and the closing key; the latter is enabled only while the view is up,
// so there it can only close.
void StoryboardView::ToggleStoryboardExecute() {
    if (fHost.ShownSet() == nullptr)
        return;
    if (fUp)
        fHost.CloseView();
    else
        fHost.OpenView(*this);
    // Showing the set shows the grid, or the placeholder.
    fHost.ShowSet(fHost.ShownSet());
}

void StoryboardView::Enter() {
    fUp = true;
}

void StoryboardView::Leave() {
    fUp = false;
    // A rest begun before leaving must not end in a read for a view no longer up; ReadAhead()
    // checks fUp as well.
    fAhead->stop();
    Storyboards->WantNone();
    Grid2->hide();
}

bool StoryboardView::CoversPicture() const {
    // Being up is not enough: for a set without a clip, or with a clip that failed, the view is up
    // but the grid is hidden behind a placeholder.
    return Grid2->isVisible();
}

// paEnabled governs the toggle alone; the other keys follow from which view is up and whether a
// clip is open.
void StoryboardView::EnableKeys(bool paEnabled, const WindowView *paUp) {
    ToggleStoryboard->setEnabled(paEnabled);
    // Return plays from the cursor's frame, Esc closes it, the arrows move it; none while a clip
    // plays from it.
    for (QAction *key : StoryboardKeys)
        key->setEnabled(paUp == this && !fHost.IsClipOpen());
}

qreal StoryboardView::Ratio() const {
    return fHost.Window().devicePixelRatioF();
}

void StoryboardView::FitArea() {
    const QSize cell = PictureArea::CellOf(fHost.AreaSize());
    Grid2->SetCellSize(cell);
    // Storyboards read for other cells are forgotten.
    Storyboards->SetBound(cell * Ratio());
}

void StoryboardView::Show(tGroup &paSet) {
    // The cell size must be settled before the storyboard is wanted, or its frames would be read
    // for the old size and then forgotten.
    FitArea();
    fHost.Panels().ShowCompleteness(&paSet);
    // Started for a set without a clip too, so that its neighbour's storyboard can still be read
    // ahead.
    fAhead->start();
    if (!paSet.HasFile(Kind::Avi)) {
        Storyboards->WantNone();
        ShowPlaceholder(QString::fromUtf8(StoryboardText::NoClip));
        return;
    }
    // Shows at once whatever has been read so far; later frames come through Arrived(). A failed
    // clip leaves the grid hidden, so its set is not reported as seen.
    Fill(Storyboards->Want(ToQString(paSet.AviFile())));
    // A storyboard looked at counts as the set seen.
    if (Grid2->isVisible())
        fHost.SawSet(paSet);
}

void StoryboardView::ShowPlaceholder(const QString &paReason) {
    Grid2->hide();
    fHost.ShowPlaceholder(paReason);
}

// Draws the whole board and the path panel. A failure replaces the grid with its reason, while a
// clip cut short keeps its frames and only tells of the damage in the path panel. A negative
// duration means that the length is not known, and the path then stands alone.
void StoryboardView::Fill(const Storyboard &paBoard) {
    if (paBoard.Failure)
        return ShowPlaceholder(ClipFailureText(paBoard.Clip, *paBoard.Failure));
    fHost.CoverPicture(true);
    Grid2->show();
    Grid2->raise();
    const QString path = DisplayPath(paBoard.Clip.toStdU16String());
    StatusPanels &panels = fHost.Panels();
    if (paBoard.CutShort)
        panels.SetPath(ClipFailureText(paBoard.Clip, {ClipFault::Damaged, paBoard.DurationMs, {}}));
    else if (paBoard.DurationMs < 0)
        panels.SetPath(path);
    else
        panels.SetPath(
            StoryboardText::PathAndLength(path, ClipControl::ClockText(paBoard.DurationMs)));
    std::vector<GridCell> cells;
    for (int frame = 0; frame < OverviewPageSize; ++frame)
        cells.push_back(StoryboardCell(paBoard, frame, Ratio()));
    Grid2->SetCells(std::move(cells));
    // The cursor keeps its cell from one set to the next, so the same part of each clip can be
    // compared.
    Grid2->SetCursor(fCursor);
}

// Drops news that no longer matters: of a clip walked away from, or while a clip is open, since
// ClipClosed() fills the grid afterwards. A negative paFrame concerns the whole board, and so
// takes the full Fill(), which can also bring up a placeholder; a frame arriving while the grid is
// hidden does the same.
void StoryboardView::Arrived(const QString &paClip, int paFrame) {
    const tGroup *shown = fHost.ShownSet();
    if (!fUp || shown == nullptr || fHost.IsClipOpen() || ToQString(shown->AviFile()) != paClip)
        return;
    // A frame repaints its cell alone: the processors go to decoding the next.
    if (paFrame >= 0 && Grid2->isVisible())
        Grid2->SetCell(paFrame, StoryboardCell(Storyboards->Wanted(), paFrame, Ratio()));
    else
        Fill(Storyboards->Wanted());
}

void StoryboardView::ClipClosed() {
    // The storyboard played from comes back as far as it has been read meanwhile.
    const tGroup *shown = fHost.ShownSet();
    if (fUp && shown != nullptr && shown->HasFile(Kind::Avi))
        Fill(Storyboards->Wanted());
}

void StoryboardView::ReadAhead() {
    const tGroup *shown = fHost.ShownSet();
    if (!fUp || shown == nullptr)
        return;
    // The storyboard looked at comes first; the next waits until it is whole.
    if (!Storyboards->Wanted().Done && shown->HasFile(Kind::Avi)) {
        // Looks again after another rest, until the board is done. A set without a clip skips this
        // wait, as no storyboard is wanted for it.
        fAhead->start();
        return;
    }
    RingOrder &positions = fHost.Positions();
    // Guesses the next set from the direction of the walk; a travel of zero counts as backwards.
    // In a ring of one the neighbour may be the shown set itself, which needs no reading ahead.
    const tGroup *next = fHost.Travel() > 0 ? positions.After(shown) : positions.Before(shown);
    if (next != nullptr && next != shown && next->HasFile(Kind::Avi))
        Storyboards->ReadAhead(ToQString(next->AviFile()));
}

void StoryboardView::MoveCursor(int paSteps) {
    // The cursor stops at the ends instead of wrapping: Left from cell 0 stays there, and Up from
    // anywhere in the top row goes to cell 0.
    PlaceCursor(std::clamp(fCursor + paSteps, 0, OverviewPageSize - 1));
}

void StoryboardView::PlaceCursor(int paCell) {
    fCursor = paCell;
    Grid2->SetCursor(paCell);
}

void StoryboardView::PlayFrom(int paCell) {
    PlaceCursor(paCell);
    const tGroup *shown = fHost.ShownSet();
    if (shown == nullptr || !shown->HasFile(Kind::Avi))
        return;
    const Storyboard &board = Storyboards->Wanted();
    const auto index = static_cast<std::size_t>(paCell);
    // The best moment known: a frame already read tells its own time, else the cell's middle is
    // reckoned from the length, else the clip plays from its start. In a clip of 32000 ms, cell 2
    // still waiting plays from 5000.
    qint64 from = 0;
    if (board.States.size() > index && board.States[index] == Storyboard::Frame::Read)
        from = board.TimesMs[index];
    else if (board.DurationMs > 0)
        from = CellTime(paCell, board.DurationMs);
    fHost.PlayShownClip(from);
}

void StoryboardView::FilesLeaving(const std::vector<std::u16string> &paFiles) {
    // The views point into paFiles' strings rather than copying them, so they are good only as
    // long as paFiles is.
    Storyboards->Forget(std::vector<QStringView>(paFiles.begin(), paFiles.end()));
}

// A clip written again is read again.
void StoryboardView::FilesRewritten(const std::vector<std::u16string> &paFiles) {
    FilesLeaving(paFiles);
}

void StoryboardView::RingCleared() {
    Storyboards->ForgetAll();
}
