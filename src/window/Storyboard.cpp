// The storyboard: the shown set's clip as sixteen frames over the picture area, walked set by set,
// a cell played from its moment.
#include "TForm1.h"

#include "ClipControl.h"
#include "FailureText.h"
#include "FileNames.h"
#include "Image.h"
#include "KeyTable.h"
#include "MediaPlayer.h"
#include "OverviewGrid.h"
#include "OverviewState.h"
#include "PictureArea.h"
#include "StillLoader.h"
#include "StoryboardLoader.h"
#include "StoryboardText.h"

#include <QAction>
#include <QTimer>

#include <algorithm>

namespace {
// As RunCommand takes a command from outside TForm1.cpp.
using Command = std::function<void(UndeletedFiles &)>;
using PictureArea::OverviewColumns;
using PictureArea::OverviewPageSize;
// How long a storyboard is rested on before the next one is read: longer than a held key's
// repeat, so a walk by a held key reads nothing ahead.
constexpr int StoryboardAheadRestMs = 150;

// Where cell paCell of a clip paDurationMs long stands, when its frame has not told.
qint64 CellTime(int paCell, qint64 paDurationMs) {
    // The middle of the cell's share of the clip. With sixteen cells and 32000 ms, cell 0 stands
    // at 1000 and cell 15 at 31000. Multiplying before the division keeps the fraction that
    // integer division would drop early.
    return paDurationMs * (2 * paCell + 1) / (2 * OverviewPageSize);
}
// What cell paFrame shows of paBoard.
GridCell StoryboardCell(const Storyboard &paBoard, int paFrame) {
    const auto index = static_cast<std::size_t>(paFrame);
    GridCell cell;
    // A board may have fewer states than the grid has cells; a cell beyond them counts as waiting.
    // The picture and time lists are indexed only for a frame that has been read.
    switch (index < paBoard.States.size() ? paBoard.States[index] : Storyboard::Frame::Waiting) {
    case Storyboard::Frame::Waiting:
        cell.Shows = GridCell::Content::Waiting;
        break;
    case Storyboard::Frame::Read:
        cell.Shows = GridCell::Content::Picture;
        cell.Picture = paBoard.Pictures[index];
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

void TForm1::CreateStoryboard() {
    Storyboards = new StoryboardLoader(OverviewPageSize, PictureArea::CellSize, this);
    connect(Storyboards, &StoryboardLoader::StoryboardChanged, this,
            [this](const QString &paClip, int paFrame) { StoryboardArrived(paClip, paFrame); });
    StoryboardAhead = new QTimer(this);
    StoryboardAhead->setSingleShot(true);
    StoryboardAhead->setInterval(StoryboardAheadRestMs);
    connect(StoryboardAhead, &QTimer::timeout, this, [this] { ReadStoryboardAhead(); });
    // A sibling of Image1, so that either can be hidden while the other takes the picture's place.
    // Image1 and Grid1 must exist before this runs.
    Grid2 = new OverviewGrid(OverviewColumns, PictureArea::OverviewRows, PictureArea::CellSize,
                             Image1->parentWidget());
    Grid2->hide();

    ToggleStoryboard = new QAction(QString::fromUtf8(StoryboardText::MenuText), this);
    KeyTable::GiveKeys(*ToggleStoryboard, KeyTable::Command::ToggleStoryboard);
    connect(ToggleStoryboard, &QAction::triggered, this, [this] {
        const Command command = [this](UndeletedFiles &) { ToggleStoryboardExecute(this); };
        RunCommand(command);
    });
    addAction(ToggleStoryboard);
    // One action serves the three widgets' context menus, so the entry is there whichever of them
    // lies on top.
    for (QWidget *area : {static_cast<QWidget *>(Image1), static_cast<QWidget *>(Grid1),
                          static_cast<QWidget *>(Grid2)}) {
        area->setContextMenuPolicy(Qt::ActionsContextMenu);
        area->addAction(ToggleStoryboard);
    }

    using Key = KeyTable::Command;
    const auto addKey = [this](Key paCommand, std::function<void()> paHandler) {
        AddViewKey(StoryboardKeys, paCommand, std::move(paHandler));
    };
    addKey(Key::FrameCursorLeft, [this] { MoveStoryboardCursor(-1); });
    addKey(Key::FrameCursorRight, [this] { MoveStoryboardCursor(1); });
    addKey(Key::FrameCursorUp, [this] { MoveStoryboardCursor(-OverviewColumns); });
    addKey(Key::FrameCursorDown, [this] { MoveStoryboardCursor(OverviewColumns); });
    addKey(Key::PlayFromCursor, [this] { PlayFromStoryboard(fStoryboardCursor); });
    addKey(Key::CloseStoryboard, [this] { ToggleStoryboardExecute(this); });

    connect(Grid2, &OverviewGrid::CellClicked, this, [this](int paCell, Qt::KeyboardModifiers) {
        // Capturing the cell by reference holds because RunCommand calls the command before it
        // returns.
        const Command command = [&](UndeletedFiles &) { PlaceStoryboardCursor(paCell); };
        RunCommand(command);
    });
    connect(Grid2, &OverviewGrid::CellDoubleClicked, this, [this](int paCell) {
        const Command command = [&](UndeletedFiles &) { PlayFromStoryboard(paCell); };
        RunCommand(command);
    });
}

void TForm1::ToggleStoryboardExecute(QObject *) {
    if (ActiveGroup == nullptr)
        return;
    if (IsStoryboardShown()) {
        CloseStoryboard();
    } else {
        // Noted before SetView, which changes the view being asked about; CloseStoryboard reads it
        // to choose the view to go back to.
        fStoryboardOverOverview = IsOverviewShown();
        // Showing the set shows the grid, or the placeholder.
        SetView(PictureView::Storyboard);
    }
    ShowActiveGroup();
}

// Stops the reading and changes the view, but draws nothing: the caller shows the active set
// afterwards. The flag is cleared only once SetView has been given its answer.
void TForm1::CloseStoryboard() {
    StoryboardAhead->stop();
    Storyboards->WantNone();
    SetView(fStoryboardOverOverview ? PictureView::Overview : PictureView::Single);
    fStoryboardOverOverview = false;
}

void TForm1::ShowStoryboard(tGroup *paGroup) {
    Stills->WantNone();
    FillStatusBar(paGroup);
    // Started again for each set shown, so a quick walk keeps putting the reading ahead off. It
    // also starts for a set without a clip, whose neighbour may have one.
    StoryboardAhead->start();
    if (!paGroup->HasFile(Kind::Avi)) {
        Storyboards->WantNone();
        ShowStoryboardPlaceholder(QString::fromUtf8(StoryboardText::NoClip));
        return;
    }
    // The board is drawn at once as far as it has come; frames read later reach the grid through
    // StoryboardArrived.
    FillStoryboard(Storyboards->Want(ToQString(paGroup->AviFile())));
}

void TForm1::ShowStoryboardPlaceholder(const QString &paReason) {
    Grid2->hide();
    Image1->show();
    // NoPicture paints over the whole area and writes its own text into the path panel, so the red
    // frame and the reason must both come after it.
    NoPicture();
    if (ActiveGroup != nullptr && !ActiveGroup->IsComplete())
        DrawIncompleteFrame();
    SetPathPanel(paReason);
}

// Draws a whole board. A failure gives up the grid for the placeholder; a board cut short keeps
// its frames and tells of the damage in the path panel only. A negative duration means no length
// to show, so the path stands alone.
void TForm1::FillStoryboard(const Storyboard &paBoard) {
    if (paBoard.Failure)
        return ShowStoryboardPlaceholder(ClipFailureText(paBoard.Clip, *paBoard.Failure));
    Image1->hide();
    Grid2->show();
    const QString path = DisplayPath(paBoard.Clip.toStdU16String());
    if (paBoard.CutShort)
        SetPathPanel(ClipFailureText(paBoard.Clip, {ClipFault::Damaged, paBoard.DurationMs, {}}));
    else if (paBoard.DurationMs < 0)
        SetPathPanel(path);
    else
        SetPathPanel(
            StoryboardText::PathAndLength(path, ClipControl::ClockText(paBoard.DurationMs)));
    std::vector<GridCell> cells;
    for (int frame = 0; frame < OverviewPageSize; ++frame)
        cells.push_back(StoryboardCell(paBoard, frame));
    Grid2->SetCells(std::move(cells));
    // The cursor belongs to the window, not to the board, so it stays on the same cell as the
    // operator walks from set to set.
    Grid2->SetCursor(fStoryboardCursor);
}

void TForm1::StoryboardArrived(const QString &paClip, int paFrame) {
    // A frame can arrive after the operator has walked on, closed the storyboard or started a
    // clip. Comparing the paths keeps another clip's frame out of the grid.
    if (!IsStoryboardShown() || ActiveGroup == nullptr || MediaPlayer1->IsOpen() ||
        ToQString(ActiveGroup->AviFile()) != paClip)
        return;
    // A frame repaints its cell alone: the processors go to decoding the next.
    if (paFrame >= 0 && Grid2->isVisible())
        Grid2->SetCell(paFrame, StoryboardCell(Storyboards->Wanted(), paFrame));
    else
        FillStoryboard(Storyboards->Wanted());
}

// Runs when the rest timer fires and reads at most one neighbour's board, on the side the operator
// last walked towards. An fTravel of zero counts as backwards.
void TForm1::ReadStoryboardAhead() {
    if (!IsStoryboardShown() || ActiveGroup == nullptr)
        return;
    // The storyboard looked at comes first; the next waits until it is whole.
    if (!Storyboards->Wanted().Done && ActiveGroup->HasFile(Kind::Avi)) {
        // Looks again after another rest, until the board is done. A set without a clip has no
        // board to wait for and passes straight on.
        StoryboardAhead->start();
        return;
    }
    const tGroup *head = ListOfGroups->Head();
    const tGroup *next =
        fTravel > 0 ? GroupCollection::Succ(ActiveGroup) : GroupCollection::Pred(ActiveGroup);
    // The ring closes on itself, so its ends are told by the head. With sets A, B, C and head A,
    // going forward from C gives A, and going backward stops at A; neither reads across the end.
    const bool pastEnd = fTravel > 0 ? next == head : ActiveGroup == head;
    if (!pastEnd && next != ActiveGroup && next->HasFile(Kind::Avi))
        Storyboards->ReadAhead(ToQString(next->AviFile()));
}

void TForm1::MoveStoryboardCursor(int paSteps) {
    // Steps past either end stop at the first or last cell: up from anywhere in the top row lands
    // on cell 0, not in the same column, and right from cell 15 stays there.
    PlaceStoryboardCursor(std::clamp(fStoryboardCursor + paSteps, 0, OverviewPageSize - 1));
}

void TForm1::PlaceStoryboardCursor(int paCell) {
    fStoryboardCursor = paCell;
    Grid2->SetCursor(paCell);
}

// Places the cursor even when there is no clip to play. The start is the read frame's own time if
// there is one, else the reckoned middle of the cell, else the clip's beginning while no length is
// known. For an unread cell 3 of a 32000 ms clip that is 32000 * 7 / 32 = 7000 ms.
void TForm1::PlayFromStoryboard(int paCell) {
    PlaceStoryboardCursor(paCell);
    if (ActiveGroup == nullptr || !ActiveGroup->HasFile(Kind::Avi))
        return;
    const Storyboard &board = Storyboards->Wanted();
    const auto index = static_cast<std::size_t>(paCell);
    qint64 from = 0;
    if (board.States.size() > index && board.States[index] == Storyboard::Frame::Read)
        from = board.TimesMs[index];
    else if (board.DurationMs > 0)
        from = CellTime(paCell, board.DurationMs);
    PlayShownClip(from);
}
