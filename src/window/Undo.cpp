// Deletes wait a grace before their files go, so that Ctrl+Z can bring the sets back where they
// stood; the status bar says so while one waits.
#include "TForm1.h"

#include "GroupCollection.h"
#include "KeyTable.h"
#include "PendingDeletes.h"
#include "PlayedClip.h"
#include "RingListener.h"
#include "Verdicts.h"
#include "WindowText.h"

#include <QAction>

namespace {
// As RunCommand takes a command from outside TForm1.cpp.
using Command = std::function<void(UndeletedFiles &)>;
} // namespace

void TForm1::CreateUndo() {
    Pending = new PendingDeletes(*Deleter, this);
    UndoDelete = new QAction(QString::fromUtf8(WindowText::UndoMenuText), this);
    KeyTable::GiveKeys(*UndoDelete, KeyTable::Command::Undo);
    UndoDelete->setEnabled(false);
    connect(UndoDelete, &QAction::triggered, this, [this] {
        const Command command = [this](UndeletedFiles &) { UndoDeleteExecute(this); };
        RunCommand(command);
    });
    addAction(UndoDelete);
}

void TForm1::PendDelete(std::vector<tGroup *> paSets) {
    PendingDelete pending;
    pending.Places = ListOfGroups->PlacesOf(paSets);
    pending.Sets = TakeFromRing(paSets);
    Pending->Add(std::move(pending));
}

// Ctrl+Z takes back the latest of the deletes waiting and the latest move, whichever came last.
void TForm1::UndoDeleteExecute(QObject *) {
    if (IsLockedOut() || Clip->IsOpen())
        return;
    if (Verdict->CanMoveBack() &&
        (Pending->IsEmpty() || Verdict->LatestMoveMade() > Pending->Latest().Made)) {
        Verdict->MoveBack();
        return;
    }
    if (Pending->IsEmpty())
        return;
    PendingDelete latest = Pending->TakeLatest();
    TakeBackSets(std::move(latest.Sets), latest.Places, true);
}

void TForm1::EnableUndo() {
    UndoDelete->setEnabled((!Pending->IsEmpty() || Verdict->CanMoveBack()) && !IsLockedOut());
}
