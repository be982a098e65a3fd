// Seen, kept and moved sets: the verdicts beyond delete, and the keys that give them.
#include "Verdicts.h"

#include "Dialogs.h"
#include "FailureText.h"
#include "FileNames.h"
#include "KeyTable.h"
#include "OverviewGrid.h"
#include "RingOrder.h"
#include "SetMoveWorker.h"
#include "StatusPanels.h"
#include "VerdictText.h"
#include "ViewHost.h"
#include "WindowText.h"
#include "WindowView.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPalette>
#include <QTimer>

#include <algorithm>
#include <unordered_set>

namespace {
// The badge stands this far inside the picture area's bottom left corner: cameras burn their clock
// in at the top left, and the description panel stands at the right.
constexpr int BadgeMargin = 6;
constexpr int BadgePadding = 5;
} // namespace

Verdicts::Verdicts(ViewHost &paHost, QWidget &paArea, QObject *paParent)
    : QObject(paParent), KeptBadge(new QLabel(QString::fromUtf8(OverviewGrid::KeptText), &paArea)),
      Mover(new SetMoveWorker(this)), fHost(paHost), fArea(paArea), fSeenTimer(new QTimer(this)),
      fProgress(new QTimer(this)) {
    using Key = KeyTable::Command;
    Keep = fHost.AddKey(Key::Keep, [this] { KeepChosen(); });
    NextUnseen = fHost.AddKey(Key::NextUnseen, [this] { ShowNextUnseen(); });
    Move = fHost.AddKey(Key::Move, [this] { MoveChosen(false); });
    MoveElsewhere = fHost.AddKey(Key::MoveElsewhere, [this] { MoveChosen(true); });

    // By its palette: a style sheet would bring Qt's style sheet machinery into the start.
    QPalette colours = KeptBadge->palette();
    colours.setColor(QPalette::Window, OverviewGrid::KeptColour);
    colours.setColor(QPalette::WindowText, Qt::black);
    KeptBadge->setPalette(colours);
    KeptBadge->setAutoFillBackground(true);
    KeptBadge->setContentsMargins(BadgePadding, 1, BadgePadding, 1);
    KeptBadge->adjustSize();
    KeptBadge->hide();

    fSeenTimer->setSingleShot(true);
    connect(fSeenTimer, &QTimer::timeout, this, [this] {
        tGroup *shown = fHost.ShownSet();
        if (shown != nullptr && shown == fResting && fHost.ViewUp() == nullptr)
            fHost.SawSet(*shown);
    });
    fProgress->setInterval(StatusPanels::ProgressInterval);
    connect(fProgress, &QTimer::timeout, this, &Verdicts::ShowProgress);
    Mover->Finished = [this](quint64 paBatch, std::vector<SetMove> paOutcome) {
        fHost.Run([&] { Finish(paBatch, std::move(paOutcome)); });
    };
}

void Verdicts::Follow(const RingOrder &paPositions) {
    if (&paPositions == fCounted && paPositions.Revision() == fRevision)
        return;
    fCounted = &paPositions;
    fRevision = paPositions.Revision();
    fSeenCount = -1;
}

bool Verdicts::See(tGroup &paSet) {
    if (paSet.IsSeen())
        return false;
    Follow(fHost.Positions());
    paSet.SetSeen(true);
    if (fSeenCount >= 0)
        ++fSeenCount;
    return true;
}

int Verdicts::SeenCount() {
    RingOrder &positions = fHost.Positions();
    Follow(positions);
    if (fSeenCount < 0) {
        const std::vector<tGroup *> &sets = positions.Sets();
        fSeenCount = static_cast<int>(std::count_if(
            sets.begin(), sets.end(), [](const tGroup *paSet) { return paSet->IsSeen(); }));
    }
    return fSeenCount;
}

void Verdicts::ShownSetChanged(const tGroup *paSet) {
    // Only the single view's look counts; the same set shown again goes on resting, and a set
    // already seen needs no rest.
    if (fHost.ViewUp() != nullptr)
        paSet = nullptr;
    if (paSet == fResting && fSeenTimer->isActive())
        return;
    fResting = paSet;
    if (paSet == nullptr || paSet->IsSeen())
        fSeenTimer->stop();
    else
        fSeenTimer->start(SeenAfter);
}

void Verdicts::RingCleared() {
    fResting = nullptr;
    fSeenTimer->stop();
    for (auto &batch : fBatches)
        batch.second.RingGone = true;
    if (fLatest) {
        fLatest.reset();
        emit MoveBackChanged();
    }
}

void Verdicts::EnableKeys(bool paSetShown, bool paLockedOut) {
    const bool enabled = paSetShown && !paLockedOut;
    for (QAction *key : {Keep, NextUnseen, Move, MoveElsewhere})
        key->setEnabled(enabled);
    ShowBadge(enabled, fHost.ViewUp());
}

void Verdicts::ShowBadge(bool paEnabled, const WindowView *paUp) {
    const tGroup *shown = fHost.ShownSet();
    const bool badged = paEnabled && shown != nullptr && shown->IsKept() &&
                        (paUp == nullptr || !paUp->MarksVerdicts());
    if (badged) {
        KeptBadge->move(BadgeMargin, fArea.height() - KeptBadge->height() - BadgeMargin);
        KeptBadge->raise();
    }
    KeptBadge->setVisible(badged);
}

std::vector<tGroup *> Verdicts::Chosen() const {
    const WindowView *up = fHost.ViewUp();
    std::vector<tGroup *> chosen = up != nullptr ? up->ChosenSets() : std::vector<tGroup *>();
    if (chosen.empty() && fHost.ShownSet() != nullptr)
        chosen.push_back(fHost.ShownSet());
    return chosen;
}

void Verdicts::KeepChosen() {
    const std::vector<tGroup *> chosen = Chosen();
    if (chosen.empty())
        return;
    // Kept together, or let go together once every one is kept.
    const bool keep = !std::all_of(chosen.begin(), chosen.end(),
                                   [](const tGroup *paSet) { return paSet->IsKept(); });
    for (tGroup *set : chosen)
        set->SetKept(keep);
    const WindowView *up = fHost.ViewUp();
    if (up != nullptr && up->MarksVerdicts())
        fHost.ShowSet(fHost.ShownSet());
    else
        ShowBadge(true, up);
}

void Verdicts::ShowNextUnseen() {
    RingOrder &positions = fHost.Positions();
    const int shown = positions.PositionOf(fHost.ShownSet());
    if (shown < 0)
        return;
    const std::vector<tGroup *> &sets = positions.Sets();
    const auto found = std::find_if(sets.begin() + shown + 1, sets.end(),
                                    [](const tGroup *paSet) { return !paSet->IsSeen(); });
    if (found == sets.end()) {
        fHost.Panels().SetPath(QString::fromUtf8(VerdictText::AllLaterSeen));
        return;
    }
    fHost.ShowSet(positions.PlaceAt(static_cast<int>(found - sets.begin())));
}

void Verdicts::MoveChosen(bool paChoose) {
    if (fHost.ShownSet() == nullptr)
        return;
    if (paChoose || fTarget.isEmpty()) {
        QString folder;
        if (!fHost.Boxes().ChooseFolder(&fHost.Window(), fTarget, folder) || folder.isEmpty())
            return;
        fTarget = folder;
    }
    // The dialog waits in an event loop of its own, where a live folder may change the ring: the
    // sets are chosen once it is answered.
    const std::vector<tGroup *> chosen = Chosen();
    if (chosen.empty())
        return;

    // The shown set stays, or the first set after it that stays follows, or else the last before.
    RingOrder &positions = fHost.Positions();
    const std::unordered_set<const tGroup *> leaving(chosen.begin(), chosen.end());
    const int shown = positions.PositionOf(fHost.ShownSet());
    tGroup *next = nullptr;
    for (int position = shown; position < positions.Count() && next == nullptr; ++position)
        if (leaving.count(positions.At(position)) == 0)
            next = positions.At(position);
    for (int position = shown - 1; position >= 0 && next == nullptr; --position)
        if (leaving.count(positions.At(position)) == 0)
            next = positions.At(position);

    Batch batch{fHost.Ring().PlacesOf(chosen), std::chrono::steady_clock::now(), false};
    std::vector<std::unique_ptr<tGroup>> taken = fHost.HandOverSets(chosen, next);
    const quint64 number = Mover->Move(std::move(taken), QFile::encodeName(fTarget).toStdString());
    fBatches.emplace(number, std::move(batch));
    // What the move left behind is reported with the command, before a failure to show the next
    // set.
    try {
        fHost.ShowSet(next);
    } catch (...) {
        Collect(number);
        throw;
    }
    Collect(number);
}

std::chrono::steady_clock::time_point Verdicts::LatestMoveMade() const {
    return fLatest ? fLatest->Made : std::chrono::steady_clock::time_point();
}

void Verdicts::MoveBack() {
    if (!fLatest)
        return;
    LatestMove latest = std::move(*fLatest);
    fLatest.reset();
    emit MoveBackChanged();
    const quint64 number = Mover->MoveBack(std::move(latest.Moves));
    fBatches.emplace(number, Batch{std::move(latest.Places), latest.Made, true});
    Collect(number);
}

void Verdicts::Collect(quint64 paBatch) {
    // A large move cannot end within the patience: the window goes on at once and shows its
    // progress instead.
    const bool large = Mover->Progression().Total > StatusPanels::LargeDeletionFiles;
    const auto patience = large ? std::chrono::milliseconds(0) : fHost.Patience();
    if (std::optional<std::vector<SetMove>> outcome = Mover->Wait(paBatch, patience)) {
        Finish(paBatch, std::move(*outcome));
        return;
    }
    ShowProgress();
    fProgress->start();
}

void Verdicts::ShowProgress() {
    const SetMoveWorker::Progress progress = Mover->Progression();
    if (!Mover->IsBusy() || progress.Total <= StatusPanels::LargeDeletionFiles) {
        fProgress->stop();
        return;
    }
    fHost.Panels().SetPath(VerdictText::MovingFiles(progress.Handled, progress.Total));
}

void Verdicts::Finish(quint64 paBatch, std::vector<SetMove> paOutcome) {
    const auto found = fBatches.find(paBatch);
    if (found == fBatches.end())
        return;
    Batch batch = std::move(found->second);
    fBatches.erase(found);
    if (fBatches.empty())
        fProgress->stop();

    std::vector<UnmovedFile> unmoved;
    LatestMove moved{{}, {}, batch.Made};
    std::vector<std::unique_ptr<tGroup>> back;
    std::vector<RingPlace> backPlaces;
    for (std::size_t index = 0; index < paOutcome.size(); ++index) {
        SetMove &move = paOutcome[index];
        unmoved.insert(unmoved.end(), move.Unmoved.begin(), move.Unmoved.end());
        // A set that stayed where it stood comes back into the ring; moved back is back too.
        // One moved into the folder, or left there by a move back, is no longer in the ring.
        const bool inRingFolder = move.Moved == batch.Back;
        if (inRingFolder) {
            back.push_back(std::move(move.Set));
            backPlaces.push_back(batch.Places[index]);
        } else if (!batch.Back) {
            moved.Moves.push_back(std::move(move));
            moved.Places.push_back(batch.Places[index]);
        }
    }
    const int movedSets = static_cast<int>(batch.Back ? back.size() : moved.Moves.size());
    // Other files are open now: whatever stands where it stood stays on disk out of the ring, and
    // what moved is not moved back.
    if (batch.RingGone) {
        back.clear();
        moved.Moves.clear();
    }
    if (!batch.Back && !moved.Moves.empty()) {
        fLatest = std::move(moved);
        emit MoveBackChanged();
    }
    // A move that moved nothing leaves the window as it was: its first set is shown again.
    if (!back.empty())
        fHost.TakeBackSets(std::move(back), backPlaces, batch.Back || movedSets == 0);
    if (movedSets > 0 && !batch.RingGone)
        fHost.Panels().SetPath(batch.Back ? VerdictText::MovedBack(movedSets)
                                          : VerdictText::Moved(movedSets, fTarget));
    if (!unmoved.empty())
        fHost.Boxes().ShowError(&fHost.Window(), ErrorBoxTitle(),
                                UnmovedFilesText(unmoved, batch.Back));
}
