// The overview: the ring's sets a page at a time in a grid, the cursor on the shown set, marking
// many and deleting them at once.
#include "OverviewView.h"

#include "Dialogs.h"
#include "FailureText.h"
#include "FileNames.h"
#include "KeyTable.h"
#include "OverviewGrid.h"
#include "OverviewText.h"
#include "PictureArea.h"
#include "StatusPanels.h"
#include "StillLoader.h"
#include "ThumbnailLoader.h"
#include "VerdictText.h"
#include "ViewHost.h"
#include "WindowText.h"

#include <QAction>
#include <QTimer>

#include <algorithm>
#include <unordered_set>

namespace {
using PictureArea::OverviewColumns;
using PictureArea::OverviewPageSize;

int FileCount(const std::vector<tGroup *> &paSets) {
    int count = 0;
    for (const tGroup *set : paSets)
        count += set->FileCount();
    return count;
}
} // namespace

OverviewView::OverviewView(ViewHost &paHost, QWidget &paArea, QObject *paParent)
    : QObject(paParent), Grid1(new OverviewGrid(OverviewColumns, PictureArea::OverviewRows,
                                                PictureArea::CellSize, &paArea)),
      ToggleOverview(nullptr), Thumbnails(new ThumbnailLoader(PictureArea::CellSize, this)),
      fHost(paHost), fAhead(new QTimer(this)) {
    Grid1->hide();
    // Single shot, so one rest leads to one read ahead; RestingOn and ReadAhead start the timer
    // again when another is due.
    fAhead->setSingleShot(true);
    fAhead->setInterval(AheadRestMs);
    connect(fAhead, &QTimer::timeout, this, [this] { ReadAhead(); });

    using Key = KeyTable::Command;
    ToggleOverview = fHost.AddKey(Key::ToggleOverview, [this] { ToggleOverviewExecute(); });
    ToggleOverview->setText(QString::fromUtf8(OverviewText::MenuText));
    fHost.AddToMenu(*ToggleOverview);

    // The arrows stay with the overview whatever has the focus: the still choice takes clicks.
    const auto addKey = [this](Key paCommand, std::function<void()> paHandler) {
        OverviewKeys.append(fHost.AddKey(paCommand, std::move(paHandler)));
    };
    addKey(Key::CursorLeft, [this] { MoveCursor(-1); });
    addKey(Key::CursorRight, [this] { MoveCursor(1); });
    addKey(Key::CursorUp, [this] { MoveCursor(-OverviewColumns); });
    addKey(Key::CursorDown, [this] { MoveCursor(OverviewColumns); });
    addKey(Key::Mark, [this] {
        // Show is where ticks are read from the sets into the cells, so the shown set is put up
        // again after a mark changes.
        fMarks.Toggle(fHost.Positions(), *fHost.ShownSet());
        fHost.ShowSet(fHost.ShownSet());
    });
    addKey(Key::MarkAll, [this] {
        fMarks.MarkAll(fHost.Positions());
        fHost.ShowSet(fHost.ShownSet());
    });
    addKey(Key::MarkNone, [this] {
        fMarks.MarkNone(fHost.Positions());
        fHost.ShowSet(fHost.ShownSet());
    });
    addKey(Key::ShowCursorSet, [this] { ToggleOverviewExecute(); });

    connect(Grid1, &OverviewGrid::CellClicked, this,
            [this](int paCell, Qt::KeyboardModifiers paModifiers) {
                fHost.Run([&] { CellClicked(paCell, paModifiers); });
            });
    connect(Grid1, &OverviewGrid::CellDoubleClicked, this,
            [this](int paCell) { fHost.Run([&] { CellDoubleClicked(paCell); }); });
    connect(Thumbnails, &ThumbnailLoader::ThumbnailReady, this,
            [this](const Thumbnail &paThumbnail) { ThumbnailArrived(paThumbnail); });
}

void OverviewView::ToggleOverviewExecute() {
    if (fHost.ShownSet() == nullptr)
        return;
    if (fUp)
        fHost.CloseView();
    else
        fHost.OpenView(*this);
    // Enter brings the grid up without filling its cells, so the set is shown anew once the views
    // have changed places.
    fHost.ShowSet(fHost.ShownSet());
}

void OverviewView::Enter() {
    fUp = true;
    // From here Show asks for the page's thumbnails itself, so a rest still running has nothing
    // left to do.
    fAhead->stop();
    Grid1->show();
}

void OverviewView::Leave() {
    fUp = false;
    Grid1->hide();
}

void OverviewView::EnableKeys(bool paEnabled, const WindowView *paUp) {
    // The storyboard goes back to where it was opened from: not over to the overview.
    ToggleOverview->setEnabled(paEnabled && (paUp == nullptr || paUp == this));
    // With paUp null the toggle stays on but these go off: arrows and marking act here only while
    // the overview is the view up.
    for (QAction *key : OverviewKeys)
        key->setEnabled(paEnabled && paUp == this);
}

int OverviewView::ShownPageStart() {
    // A negative position means the set is not in the ring; it counts as position 0, which gives
    // the first page.
    return OverviewMarks::PageStart(std::max(0, fHost.Positions().PositionOf(fHost.ShownSet())));
}

StillKey OverviewView::ThumbnailKey(const std::u16string &paFile) const {
    StillKey key = fHost.KeyOf(paFile, false);
    key.Ratio = fHost.Window().devicePixelRatioF();
    // Device pixels, not window units: a cell of 200 by 150 at a ratio of 1.5 asks for 300 by 225.
    // ThumbnailArrived compares whole keys, so a key built any other way would not match the
    // picture that comes back.
    key.Area = Grid1->CellSize() * key.Ratio;
    return key;
}

void OverviewView::FitArea() {
    const QSize cell = PictureArea::CellOf(fHost.AreaSize());
    // An unchanged size returns here and so keeps the thumbnails already read; Show calls this
    // each time.
    if (cell == Grid1->CellSize())
        return;
    // Thumbnails of the cells before are of no use at the new size.
    Thumbnails->ForgetAll();
    // ThumbnailKey takes its size from the grid, so this has to be done before any key is made for
    // the new cells.
    Grid1->SetCellSize(cell);
}

// Rebuilds the whole page around paSet from the state of the ring now, puts in the thumbnails
// already kept, and asks for the rest. Cells still waiting are filled in later by
// ThumbnailArrived.
void OverviewView::Show(tGroup &paSet) {
    FitArea();
    RingOrder &positions = fHost.Positions();
    const int cursor = std::max(0, positions.PositionOf(&paSet));
    const int start = OverviewMarks::PageStart(cursor);
    const int count = positions.Count();

    std::vector<GridCell> cells;
    // The last page may be short. If a page held 12 and the ring 30 sets, a cursor at 26 would
    // give start 24, cells for 24 to 29, and the cursor on cell 2.
    for (int position = start; position < std::min(count, start + OverviewPageSize); ++position) {
        const tGroup &set = *positions.At(position);
        GridCell cell;
        cell.RedFrame = !set.IsComplete();
        cell.Ticked = set.IsMarked();
        cell.Seen = set.IsSeen();
        cell.Kept = set.IsKept();
        cell.Caption = fHost.CaptionOf(set);
        const std::u16string file = fHost.ChosenStill(set);
        const std::optional<Thumbnail> kept =
            file.empty() ? std::nullopt : Thumbnails->Kept(ThumbnailKey(file));
        // A still that proved unreadable is settled like a set with no still: it gets the
        // placeholder, not a cell that waits for a picture that will not come.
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
    // Neighbours need no check here, as AddPageStills cuts each page to the ring: before the first
    // page its end is 0 and after the last its start is past the count, so neither adds anything.
    for (const int first : {start, start + OverviewPageSize, start - OverviewPageSize})
        AddPageStills(first, wanted);
    Thumbnails->Want(wanted);

    const std::u16string file = fHost.ChosenStill(paSet);
    fHost.Panels().SetPath(file.empty() ? QString::fromUtf8(WindowText::NoPictureText)
                                        : DisplayPath(file));
    fHost.Panels().ShowCompleteness(&paSet);
    fHost.Panels().FillThird();
}

QString OverviewView::Note() {
    return OverviewText::Marked(fMarks.MarkedCount(fHost.Positions()));
}

void OverviewView::AddPageStills(int paFirst, std::vector<StillKey> &paStills) {
    RingOrder &positions = fHost.Positions();
    for (int position = std::max(0, paFirst);
         position < std::min(positions.Count(), paFirst + OverviewPageSize); ++position)
        if (const std::u16string file = fHost.ChosenStill(*positions.At(position)); !file.empty())
            paStills.push_back(ThumbnailKey(file));
}

void OverviewView::RestingOn(const tGroup *paSet) {
    // A walk goes on: its stills come first.
    Thumbnails->Want({});
    if (paSet == nullptr)
        fAhead->stop();
    else
        fAhead->start();
}

void OverviewView::ReadAhead() {
    if (fUp || fHost.ShownSet() == nullptr)
        return;
    // The single view's own reads, the wanted still's and those ahead of it, go first.
    if (fHost.StillsUnderWay() > 0) {
        // Tries again after another rest, for as long as the single view still has stills under
        // way.
        fAhead->start();
        return;
    }
    // The hidden grid may still have the cell size of an earlier area. Keys made at that size
    // would not match those Show makes later, and FitArea would then forget the thumbnails read
    // here.
    FitArea();
    std::vector<StillKey> page;
    AddPageStills(ShownPageStart(), page);
    Thumbnails->Want(page);
}

// The page may have turned or the ring changed since the still was asked for, so the thumbnail is
// matched by key against the sets standing on the page now. One that matches no cell changes
// nothing on screen.
void OverviewView::ThumbnailArrived(const Thumbnail &paThumbnail) {
    if (!fUp || fHost.ShownSet() == nullptr)
        return;
    RingOrder &positions = fHost.Positions();
    const int start = ShownPageStart();
    for (int cell = 0; cell < OverviewPageSize && start + cell < positions.Count(); ++cell) {
        const std::u16string file = fHost.ChosenStill(*positions.At(start + cell));
        // The search goes on after a match, so every cell of the page with this still is filled.
        if (file.empty() || !(ThumbnailKey(file) == paThumbnail.Still))
            continue;
        // Works on a copy of the cell, so that frame, tick and caption stay as Show set them and
        // only the picture part changes.
        GridCell shown = Grid1->Cell(cell);
        shown.Shows =
            paThumbnail.Unreadable ? GridCell::Content::Placeholder : GridCell::Content::Picture;
        shown.Picture = paThumbnail.Image;
        Grid1->SetCell(cell, std::move(shown));
    }
}

bool OverviewView::Walk(int paDirection) {
    // A page is a cursor move of OverviewPageSize sets, so MoveCursor's limits hold here too: near
    // either end the cursor stops on the first or last set.
    MoveCursor(paDirection * OverviewPageSize);
    return true;
}

void OverviewView::MoveCursor(int paSteps) {
    RingOrder &positions = fHost.Positions();
    const int position = positions.PositionOf(fHost.ShownSet());
    if (position < 0)
        return;
    // With 10 sets in rows of 4, going down from position 8 aims at 12 and lands on 9, the last
    // set, though in another column. The upper limit is at least 0, because a set was found in the
    // ring.
    PlaceCursor(std::clamp(position + paSteps, 0, positions.Count() - 1));
}

void OverviewView::PlaceCursor(int paPosition) {
    fHost.ShowSet(fHost.Positions().PlaceAt(paPosition));
}

void OverviewView::CellClicked(int paCell, Qt::KeyboardModifiers paModifiers) {
    RingOrder &positions = fHost.Positions();
    const int cursor = positions.PositionOf(fHost.ShownSet());
    const int position = OverviewMarks::PageStart(std::max(0, cursor)) + paCell;
    // The last page may have cells with no set behind them; clicks there do nothing.
    if (cursor < 0 || position >= positions.Count())
        return;
    // Control is tested first, so with Control and Shift together only the clicked set is toggled.
    // A Shift range runs from the cursor as it stood before the click: from 3, a Shift click on 7
    // marks 3 to 7, and a further one on 10 marks 7 to 10.
    if (paModifiers & Qt::ControlModifier)
        fMarks.Toggle(positions, *positions.At(position));
    else if (paModifiers & Qt::ShiftModifier)
        fMarks.MarkRange(positions, cursor, position);
    // Comes after the marking, so that the page is drawn with the new ticks.
    PlaceCursor(position);
}

void OverviewView::CellDoubleClicked(int paCell) {
    RingOrder &positions = fHost.Positions();
    const int position = ShownPageStart() + paCell;
    if (position >= positions.Count())
        return;
    // Chosen while the overview is still up, then shown after it closes, so that the view taking
    // over gets this set.
    tGroup *chosen = positions.PlaceAt(position);
    if (fUp)
        fHost.CloseView();
    fHost.ShowSet(chosen);
}

// A set comes back as new sets come, unmarked.
void OverviewView::SetsReturning(const std::vector<std::unique_ptr<tGroup>> &paSets) {
    OverviewMarks::Unmark(paSets);
}

std::vector<tGroup *> OverviewView::ChosenSets() const {
    return OverviewMarks::MarkedInOrder(fHost.Positions());
}

bool OverviewView::Delete() {
    DeleteMarkedSets();
    return true;
}

void OverviewView::DeleteMarkedSets() {
    if (fHost.ShownSet() == nullptr)
        return;
    // The question is decided by the very sets that would go; kept sets never do.
    const auto choose = [this](int &paKept) {
        std::vector<tGroup *> chosen = OverviewMarks::MarkedInOrder(fHost.Positions());
        const bool marked = !chosen.empty();
        if (!marked)
            chosen.push_back(fHost.ShownSet());
        // Sets to delete move to the front and kept ones to the end, each part still in ring
        // order: A, B kept, C becomes A, C and then B, with paKept 1 and B cut off.
        const auto kept = std::stable_partition(
            chosen.begin(), chosen.end(), [](const tGroup *paSet) { return !paSet->IsKept(); });
        paKept = static_cast<int>(chosen.end() - kept);
        chosen.erase(kept, chosen.end());
        return chosen;
    };
    int kept = 0;
    std::vector<tGroup *> doomed = choose(kept);
    if (doomed.empty()) {
        const tGroup &shown = *fHost.ShownSet();
        fHost.Panels().SetPath(kept == 1 && shown.IsKept()
                                   ? VerdictText::KeptNote(WindowText::SetName(shown.Prefix()))
                                   : OverviewText::DeleteQuestion(0, 0, kept));
        return;
    }
    // One set that is not kept goes without a question; two marked sets, or one beside a marked
    // kept set, are asked about.
    if (doomed.size() > 1 || kept > 0) {
        if (fHost.Boxes().AskYesNo(&fHost.Window(), QuestionIcon::Question, ErrorBoxTitle(),
                                   OverviewText::DeleteQuestion(static_cast<int>(doomed.size()),
                                                                FileCount(doomed), kept),
                                   QString()) != mrYes)
            return;
        // The question waits in an event loop of its own, where a live folder may take marked
        // sets away: those still marked go, and no set that came meanwhile, for none is marked.
        if (fHost.ShownSet() == nullptr)
            return;
        // Chosen afresh from the ring, as the pointers gathered before the question may be to sets
        // that are gone. The question is asked only when sets were marked, so no marks now means
        // all of those left; without the second test, choose would fall back to the cursor's set,
        // which nobody was asked about.
        doomed = choose(kept);
        if (doomed.empty() || OverviewMarks::MarkedInOrder(fHost.Positions()).empty())
            return;
    }

    // The cursor stays, or goes to the first set after it that stays, or else the last before it.
    RingOrder &positions = fHost.Positions();
    const std::unordered_set<const tGroup *> leaving(doomed.begin(), doomed.end());
    const int cursor = positions.PositionOf(fHost.ShownSet());
    tGroup *next = nullptr;
    // Starts at the cursor itself, so a shown set that stays is picked at once. With positions 0
    // to 5 and the cursor on 3, deleting 3 and 4 leads to 5, while deleting 3, 4 and 5 leads back
    // to 2.
    for (int position = cursor; position < positions.Count() && next == nullptr; ++position)
        if (leaving.count(positions.At(position)) == 0)
            next = positions.At(position);
    for (int position = cursor - 1; position >= 0 && next == nullptr; --position)
        if (leaving.count(positions.At(position)) == 0)
            next = positions.At(position);

    // next was found while the leaving sets still stood in the ring, as the search goes by
    // position; it is null when every set goes.
    fHost.DeleteSets(std::move(doomed), next);
}
