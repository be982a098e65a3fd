// Deletes wait a grace before their files go, so that Ctrl+Z can bring the sets back where they
// stood; the status bar says so while one waits.
#include "TForm1.h"

#include "GroupCollection.h"
#include "KeyTable.h"
#include "PendingDeletes.h"
#include "PlayedClip.h"
#include "RingListener.h"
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

void TForm1::UndoDeleteExecute(QObject *) {
    if (Pending->IsEmpty() || IsLockedOut() || Clip->IsOpen())
        return;
    PendingDelete latest = Pending->TakeLatest();
    for (RingListener *listener : fListeners)
        listener->SetsReturning(latest.Sets);
    const std::vector<tGroup *> back = ListOfGroups->PutBack(std::move(latest.Sets), latest.Places);
    for (RingListener *listener : fListeners)
        listener->SetsJoined();
    if (!back.empty())
        ActiveGroup = back.front();
    else if (ActiveGroup == nullptr)
        ActiveGroup = ListOfGroups->Head();
    fTravel = 1;
    ShowActiveGroup();
}

void TForm1::EnableUndo() {
    UndoDelete->setEnabled(!Pending->IsEmpty() && !IsLockedOut());
}
