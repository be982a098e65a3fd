// Deletes wait a grace before their files go, so that Ctrl+Z can bring the sets back where they
// stood; the status bar says so while one waits.
#include "TForm1.h"

#include "ChosenStill.h"
#include "Image.h"
#include "KeyTable.h"
#include "MediaPlayer.h"
#include "OverviewGrid.h"
#include "OverviewState.h"
#include "OverviewText.h"
#include "PendingDeletes.h"
#include "StatusBar.h"
#include "StillLoader.h"
#include "WindowText.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>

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
    for (QWidget *area : {static_cast<QWidget *>(Image1), static_cast<QWidget *>(Grid1)})
        area->addAction(UndoDelete);
    connect(Pending, &PendingDeletes::Changed, this, [this] {
        EnableUndo();
        FillThirdPanel();
    });
}

void TForm1::PendDelete(std::vector<tGroup *> paSets) {
    PendingDelete pending;
    pending.Places = ListOfGroups->PlacesOf(paSets);
    std::vector<std::u16string> stills;
    for (tGroup *set : paSets) {
        AppendStills(*set, stills);
        pending.Sets.push_back(ListOfGroups->TakeGroup(set));
    }
    Stills->Forget({stills.begin(), stills.end()});
    Pending->Add(std::move(pending));
}

void TForm1::UndoDeleteExecute(QObject *) {
    if (Pending->IsEmpty() || IsLockedOut() || MediaPlayer1->IsOpen())
        return;
    PendingDelete latest = Pending->TakeLatest();
    OverviewState::Unmark(latest.Sets);
    const std::vector<tGroup *> back = ListOfGroups->PutBack(std::move(latest.Sets), latest.Places);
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

void TForm1::FillThirdPanel() {
    QString text = QString::fromUtf8(WindowText::FixedPanelText);
    if (!Pending->IsEmpty()) {
        const PendingDelete &latest = Pending->Latest();
        if (latest.Sets.size() == 1) {
            // The key must show: a long name gives way, shortened in its middle.
            const QLabel *panel = StatusBar1->Panel(2);
            const QFontMetrics metrics(panel->font());
            const int room = panel->contentsRect().width() - 2 * panel->margin() - 4 -
                             metrics.horizontalAdvance(WindowText::DeletedSet(QString()));
            text = WindowText::DeletedSet(metrics.elidedText(
                WindowText::SetName(latest.Sets.front()->Prefix()), Qt::ElideMiddle, room));
        } else {
            text = WindowText::DeletedSets(static_cast<int>(latest.Sets.size()));
        }
    } else if (IsOverviewShown()) {
        text = OverviewText::Marked(fOverview->MarkedCount());
    }
    StatusBar1->SetPanelText(2, text);
}
