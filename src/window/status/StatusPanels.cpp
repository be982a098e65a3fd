/*
 * Words the status bar's panels from the deletions, the shown set and the view that is up. The
 * path panel and the third panel are each worked out afresh from their present sources whenever
 * one may have changed, so no note has to be taken back when it ends. Signals of the deleter and
 * of the pending deletes, and a timer while files are deleted, start this by themselves. Nothing
 * here watches the view's note: whoever changes it calls FillThird().
 */
#include "StatusPanels.h"

#include "Group.h"
#include "PendingDeletes.h"
#include "SetDeleter.h"
#include "StatusBar.h"
#include "WindowText.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTimer>

namespace {
constexpr int CompletenessPanel = 0;
constexpr int PathPanel = 1;
constexpr int ThirdPanel = 2;
const char *const IncompleteNote = "Set is not complete.";
} // namespace

StatusPanels::StatusPanels(StatusBar &paBar, const SetDeleter &paDeleter,
                           const PendingDeletes &paPending, std::function<QString()> paViewNote,
                           QObject *paParent)
    : QObject(paParent), fBar(paBar), fDeleter(paDeleter), fPending(paPending),
      fViewNote(std::move(paViewNote)), fProgress(new QTimer(this)) {
    fProgress->setInterval(ProgressInterval);
    connect(fProgress, &QTimer::timeout, this, &StatusPanels::FillPath);
    connect(&paDeleter, &SetDeleter::Began, this, [this] {
        // Starting a running timer would begin its interval again, so deletions begun in quick
        // succession could keep the progress from showing.
        if (!fProgress->isActive())
            fProgress->start();
    });
    // The path comes back at once, without waiting for the timer's next tick.
    connect(&paDeleter, &SetDeleter::Idle, this, &StatusPanels::FillPath);
    connect(&paPending, &PendingDeletes::Changed, this, &StatusPanels::FillThird);
    fBar.SetPanelText(ThirdPanel, QString::fromUtf8(WindowText::FixedPanelText));
}

void StatusPanels::ShowCompleteness(const tGroup *paSet) {
    fBar.SetPanelText(CompletenessPanel, paSet == nullptr || paSet->IsComplete()
                                             ? QString()
                                             : QString::fromUtf8(IncompleteNote));
}

void StatusPanels::SetPath(const QString &paText) {
    fPathText = paText;
    FillPath();
}

void StatusPanels::SayClosingWaits() {
    // The flag stays set, but FillPath() shows the note only while the deleter is busy.
    fClosingNoteDue = true;
    FillPath();
}

void StatusPanels::FillPath() {
    const bool deleting = fDeleter.IsBusy();
    if (!deleting)
        fProgress->stop();
    // Progress outranks the closing note, and the limit itself is not above it: 1000 files leave
    // the path or the closing note, 1001 show the progress.
    const SetDeleter::Progress progress = fDeleter.Progression();
    QString text = fPathText;
    if (deleting && progress.Total > LargeDeletionFiles)
        text = WindowText::DeletingFiles(progress.Handled, progress.Total);
    else if (deleting && fClosingNoteDue)
        text = QString::fromUtf8(WindowText::ClosingNote);
    fBar.SetPanelText(PathPanel, text);
}

void StatusPanels::FillThird() {
    QString text = fViewNote();
    if (!fPending.IsEmpty()) {
        const PendingDelete &latest = fPending.Latest();
        if (latest.Sets.size() == 1) {
            // The key must show: a long name gives way, shortened in its middle.
            const QLabel *panel = fBar.Panel(ThirdPanel);
            const QFontMetrics metrics(panel->font());
            // What the name may take up: the panel's inner width less both margins, 4 pixels and
            // the sentence without a name. With 300 pixels, a margin of 2 and a sentence of 120,
            // that is 300 - 4 - 4 - 120 = 172. It holds for the panel's present width only.
            const int room = panel->contentsRect().width() - 2 * panel->margin() - 4 -
                             metrics.horizontalAdvance(WindowText::DeletedSet(QString()));
            text = WindowText::DeletedSet(metrics.elidedText(
                WindowText::SetName(latest.Sets.front()->Prefix()), Qt::ElideMiddle, room));
        } else {
            text = WindowText::DeletedSets(static_cast<int>(latest.Sets.size()));
        }
    }
    // Null, not empty, asks for the fixed text: a view's empty but non-null note is shown as it
    // is.
    if (text.isNull())
        text = QString::fromUtf8(WindowText::FixedPanelText);
    fBar.SetPanelText(ThirdPanel, text);
}
