// The overview: the ring's sets a page at a time in a grid, the cursor on ActiveGroup, marking
// many and deleting them at once.
#include "TForm1.h"

#include "ChosenStill.h"
#include "Dialogs.h"
#include "FailureText.h"
#include "Image.h"
#include "KeyTable.h"
#include "Notebook.h"
#include "OverviewGrid.h"
#include "OverviewState.h"
#include "OverviewText.h"
#include "PictureArea.h"
#include "StatusBar.h"
#include "StillLoader.h"
#include "ThumbnailLoader.h"
#include "WindowText.h"

#include <QAction>
#include <QTimer>

#include <algorithm>
#include <unordered_set>

namespace {
using PictureArea::OverviewColumns;
// As RunCommand takes a command from outside TForm1.cpp.
using Command = std::function<void(UndeletedFiles &)>;
using PictureArea::OverviewPageSize;
// How long the single view rests on a set before the thumbnails of its page are read, so that
// G shows them at once: longer than a step of a walk by keys (a held key repeats every 30 to
// 40 ms), shorter than a look at a still.
constexpr int OverviewAheadRestMs = 100;

int FileCount(const std::vector<tGroup *> &paSets) {
    int count = 0;
    for (const tGroup *set : paSets)
        count += set->FileCount();
    return count;
}
} // namespace

void TForm1::CreateOverview() {
    Thumbnails = new ThumbnailLoader(PictureArea::CellSize, this);
    OverviewAhead = new QTimer(this);
    OverviewAhead->setSingleShot(true);
    OverviewAhead->setInterval(OverviewAheadRestMs);
    connect(OverviewAhead, &QTimer::timeout, this, [this] { ReadOverviewAhead(); });
    Grid1 = new OverviewGrid(OverviewColumns, PictureArea::OverviewRows, PictureArea::CellSize,
                             Image1->parentWidget());
    Grid1->hide();

    ToggleOverview = new QAction(QString::fromUtf8(OverviewText::MenuText), this);
    KeyTable::GiveKeys(*ToggleOverview, KeyTable::Command::ToggleOverview);
    connect(ToggleOverview, &QAction::triggered, this, [this] {
        const Command command = [this](UndeletedFiles &) { ToggleOverviewExecute(this); };
        RunCommand(command);
    });
    addAction(ToggleOverview);
    // Found where the pictures are, in both views, without a button of its own.
    for (QWidget *area : {static_cast<QWidget *>(Image1), static_cast<QWidget *>(Grid1)}) {
        area->setContextMenuPolicy(Qt::ActionsContextMenu);
        area->addAction(ToggleOverview);
    }

    // The arrows stay with the overview whatever has the focus: the still choice takes clicks.
    using Key = KeyTable::Command;
    AddViewKey(OverviewKeys, Key::CursorLeft, [this] { MoveCursor(-1); });
    AddViewKey(OverviewKeys, Key::CursorRight, [this] { MoveCursor(1); });
    AddViewKey(OverviewKeys, Key::CursorUp, [this] { MoveCursor(-OverviewColumns); });
    AddViewKey(OverviewKeys, Key::CursorDown, [this] { MoveCursor(OverviewColumns); });
    AddViewKey(OverviewKeys, Key::Mark, [this] {
        fOverview->Toggle(*ActiveGroup);
        ShowActiveGroup();
    });
    AddViewKey(OverviewKeys, Key::MarkAll, [this] {
        fOverview->MarkAll();
        ShowActiveGroup();
    });
    AddViewKey(OverviewKeys, Key::MarkNone, [this] {
        fOverview->MarkNone();
        ShowActiveGroup();
    });
    AddViewKey(OverviewKeys, Key::ShowCursorSet, [this] { ToggleOverviewExecute(this); });

    connect(Grid1, &OverviewGrid::CellClicked, this,
            [this](int paCell, Qt::KeyboardModifiers paModifiers) {
                const Command command = [&](UndeletedFiles &) {
                    OverviewCellClicked(paCell, paModifiers);
                };
                RunCommand(command);
            });
    connect(Grid1, &OverviewGrid::CellDoubleClicked, this, [this](int paCell) {
        const Command command = [&](UndeletedFiles &) { OverviewCellDoubleClicked(paCell); };
        RunCommand(command);
    });
    connect(Thumbnails, &ThumbnailLoader::ThumbnailReady, this,
            [this](const Thumbnail &paThumbnail) { ThumbnailArrived(paThumbnail); });
}

void TForm1::ToggleOverviewExecute(QObject *) {
    if (ActiveGroup == nullptr)
        return;
    SetView(IsOverviewShown() ? PictureView::Single : PictureView::Overview);
    ShowActiveGroup();
}

void TForm1::CloseOverview() {
    SetView(PictureView::Single);
}

void TForm1::SetView(PictureView paView) {
    fView = paView;
    Grid1->setVisible(paView == PictureView::Overview);
    if (paView != PictureView::Storyboard)
        Grid2->hide();
    Image1->setVisible(paView != PictureView::Overview && !Grid2->isVisible());
    FillThirdPanel();
    EnableClipCommands();
}

void TForm1::ShowOverview(tGroup *paGroup) {
    // The single view's still is not waited for any more.
    Stills->WantNone();
    const int cursor = std::max(0, fOverview->PositionOf(paGroup));
    const int start = OverviewState::PageStart(cursor);
    const int count = fOverview->Count();

    std::vector<GridCell> cells;
    for (int position = start; position < std::min(count, start + OverviewPageSize); ++position) {
        const tGroup &set = *fOverview->At(position);
        GridCell cell;
        cell.RedFrame = !set.IsComplete();
        cell.Ticked = set.IsMarked();
        cell.Caption = WindowText::SetName(set.Prefix());
        const std::u16string file = StillOf(set, *RadioGroup1);
        const std::optional<Thumbnail> kept =
            file.empty() ? std::nullopt : Thumbnails->Kept(KeyOf(file, *RadioGroup1));
        if (file.empty() || (kept && kept->Unreadable)) {
            cell.Shows = GridCell::Content::Placeholder;
        } else if (kept) {
            cell.Shows = GridCell::Content::Picture;
            cell.Picture = kept->Image;
        } else {
            cell.Shows = GridCell::Content::Waiting;
        }
        cells.push_back(std::move(cell));
    }
    Grid1->SetCells(std::move(cells));
    Grid1->SetCursor(cursor - start);

    // This page in reading order, then the next page and the one before, ahead of the keys.
    std::vector<StillKey> wanted;
    for (const int first : {start, start + OverviewPageSize, start - OverviewPageSize})
        AddPageStills(first, wanted);
    Thumbnails->Want(wanted);

    const std::u16string file = StillOf(*paGroup, *RadioGroup1);
    if (file.empty())
        NoPicture();
    else
        SetPathPanel(DisplayPath(file));
    FillStatusBar(paGroup);
    FillThirdPanel();
}

// Appends, so the order of the calls is the order of the wishes. Sets without a still of the
// chosen kind add nothing. A page beyond either end is empty: were a page 12 sets, paFirst -12
// would run from 0 up to 0.
void TForm1::AddPageStills(int paFirst, std::vector<StillKey> &paStills) {
    for (int position = std::max(0, paFirst);
         position < std::min(fOverview->Count(), paFirst + OverviewPageSize); ++position)
        if (const std::u16string file = StillOf(*fOverview->At(position), *RadioGroup1);
            !file.empty())
            paStills.push_back(KeyOf(file, *RadioGroup1));
}

void TForm1::RestBeforeOverviewAhead(const tGroup *paGroup) {
    // A walk goes on: its stills come first.
    Thumbnails->Want({});
    // Starting a running timer restarts it, so each step of a walk puts the reading off again.
    // With no set there is no page to read ahead.
    if (paGroup == nullptr)
        OverviewAhead->stop();
    else
        OverviewAhead->start();
}

void TForm1::ReadOverviewAhead() {
    if (IsOverviewShown() || ActiveGroup == nullptr)
        return;
    // The single view's own reads, the wanted still's and those ahead of it, go first.
    if (Stills->ReadsUnderWay() > 0) {
        OverviewAhead->start();
        return;
    }
    std::vector<StillKey> page;
    AddPageStills(OverviewState::PageStart(std::max(0, fOverview->PositionOf(ActiveGroup))), page);
    Thumbnails->Want(page);
}

void TForm1::ThumbnailArrived(const Thumbnail &paThumbnail) {
    if (!IsOverviewShown() || ActiveGroup == nullptr)
        return;
    const int start = OverviewState::PageStart(std::max(0, fOverview->PositionOf(ActiveGroup)));
    for (int cell = 0; cell < OverviewPageSize && start + cell < fOverview->Count(); ++cell) {
        const std::u16string file = StillOf(*fOverview->At(start + cell), *RadioGroup1);
        if (file.empty() || !(KeyOf(file, *RadioGroup1) == paThumbnail.Still))
            continue;
        GridCell shown = Grid1->Cell(cell);
        shown.Shows =
            paThumbnail.Unreadable ? GridCell::Content::Placeholder : GridCell::Content::Picture;
        shown.Picture = paThumbnail.Image;
        Grid1->SetCell(cell, std::move(shown));
    }
}

void TForm1::MoveCursor(int paSteps) {
    const int position = fOverview->PositionOf(ActiveGroup);
    if (position < 0)
        return;
    PlaceCursor(std::clamp(position + paSteps, 0, fOverview->Count() - 1));
}

// Requires: Follow since the ring last changed, and a position within the order. PlaceAt also
// remembers the position, so the PositionOf of the redraw finds the set at its first try.
void TForm1::PlaceCursor(int paPosition) {
    ActiveGroup = fOverview->PlaceAt(paPosition);
    ShowActiveGroup();
}

void TForm1::OverviewCellClicked(int paCell, Qt::KeyboardModifiers paModifiers) {
    const int cursor = fOverview->PositionOf(ActiveGroup);
    const int position = OverviewState::PageStart(std::max(0, cursor)) + paCell;
    if (cursor < 0 || position >= fOverview->Count())
        return;
    if (paModifiers & Qt::ControlModifier)
        fOverview->Toggle(*fOverview->At(position));
    else if (paModifiers & Qt::ShiftModifier)
        fOverview->MarkRange(cursor, position);
    PlaceCursor(position);
}

void TForm1::OverviewCellDoubleClicked(int paCell) {
    const int position =
        OverviewState::PageStart(std::max(0, fOverview->PositionOf(ActiveGroup))) + paCell;
    if (position >= fOverview->Count())
        return;
    ActiveGroup = fOverview->PlaceAt(position);
    ToggleOverviewExecute(this);
}

void TForm1::DeleteMarkedSets() {
    if (ActiveGroup == nullptr)
        return;
    // The question is decided by the very sets that would go.
    std::vector<tGroup *> doomed = fOverview->MarkedInOrder();
    if (doomed.empty())
        doomed.push_back(ActiveGroup);
    if (doomed.size() > 1) {
        if (fDialogs->AskYesNo(
                this, QuestionIcon::Question, ErrorBoxTitle(),
                OverviewText::DeleteQuestion(static_cast<int>(doomed.size()), FileCount(doomed)),
                QString()) != mrYes)
            return;
        // The question waits in an event loop of its own, where a live folder may take marked
        // sets away: those still marked go, and no set that came meanwhile, for none is marked.
        doomed = fOverview->MarkedInOrder();
        if (doomed.empty() || ActiveGroup == nullptr)
            return;
    }

    // The cursor stays, or goes to the first set after it that stays, or else the last before it.
    const std::unordered_set<const tGroup *> leaving(doomed.begin(), doomed.end());
    const int cursor = fOverview->PositionOf(ActiveGroup);
    tGroup *next = nullptr;
    for (int position = cursor; position < fOverview->Count() && next == nullptr; ++position)
        if (leaving.count(fOverview->At(position)) == 0)
            next = fOverview->At(position);
    for (int position = cursor - 1; position >= 0 && next == nullptr; --position)
        if (leaving.count(fOverview->At(position)) == 0)
            next = fOverview->At(position);

    PendDelete(std::move(doomed));
    ActiveGroup = next;
    ShowActiveGroup();
}
