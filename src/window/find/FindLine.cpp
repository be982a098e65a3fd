#include "FindLine.h"

#include "Descriptions.h"
#include "FindText.h"
#include "GroupCollection.h"
#include "KeyTable.h"
#include "RingOrder.h"
#include "ViewHost.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

FindLine::FindLine(ViewHost &paHost, Descriptions &paDescriptions, QWidget &paStatusBar,
                   QWidget &paArea, QObject *paParent)
    : QObject(paParent), Line(new QLineEdit(paStatusBar.parentWidget())), Count(new QLabel(Line)),
      FindSets(nullptr), fHost(paHost), fDescriptions(paDescriptions), fStatusBar(paStatusBar),
      fArea(paArea), fFollowLater(new QTimer(this)) {
    Line->hide();
    Line->setPlaceholderText(QString::fromUtf8(FindText::Placeholder));
    Line->setAccessibleName(QStringLiteral("Find"));
    Line->setFrame(false);
    auto *layout = new QHBoxLayout(Line);
    layout->setContentsMargins(0, 0, 4, 0);
    layout->addStretch();
    layout->addWidget(Count);
    Count->setAttribute(Qt::WA_TransparentForMouseEvents);
    Line->installEventFilter(this);
    fStatusBar.installEventFilter(this);
    fArea.installEventFilter(this);
    FindSets = fHost.AddKey(KeyTable::Command::Find, [this] { Open(); });
    connect(Line, &QLineEdit::textEdited, this,
            [this](const QString &paText) { fHost.Run([this, &paText] { Find(paText); }); });
    // Descriptions arrive in batches, hundreds a second: the walk follows them a few times a
    // second, and once more when the last has come.
    fFollowLater->setSingleShot(true);
    fFollowLater->setInterval(FollowIntervalMs);
    connect(fFollowLater, &QTimer::timeout, this,
            [this] { fHost.Run([this] { FollowArrivals(); }); });
    connect(&fDescriptions, &Descriptions::Arrived, this, [this] {
        if (fDescriptions.Left() == 0) {
            fFollowLater->stop();
            fHost.Run([this] { FollowArrivals(); });
        } else if (!fFollowLater->isActive()) {
            fFollowLater->start();
        }
    });
}

void FindLine::EnableKeys(bool paSetShown, bool paLockedOut) {
    FindSets->setEnabled(paSetShown && !paLockedOut);
    Line->setEnabled(!paLockedOut);
}

void FindLine::Place() {
    const bool inWindow = fArea.window() == fStatusBar.window();
    QWidget *parent = inWindow ? fStatusBar.parentWidget() : &fArea;
    if (Line->parentWidget() != parent) {
        const bool shown = Line->isVisible();
        const bool focused = Line->hasFocus();
        Line->setParent(parent);
        Line->setVisible(shown);
        if (focused)
            Line->setFocus(Qt::OtherFocusReason);
    }
    // Full screen keeps its foot line for the place and notes: the find stands just above it.
    const int height = fStatusBar.height();
    Line->setGeometry(inWindow ? fStatusBar.geometry()
                               : QRect(0, fArea.height() - 2 * height, fArea.width(), height));
    Line->raise();
}

bool FindLine::eventFilter(QObject *paWatched, QEvent *paEvent) {
    if ((paWatched == &fStatusBar || paWatched == &fArea) &&
        (paEvent->type() == QEvent::Resize || paEvent->type() == QEvent::Move ||
         paEvent->type() == QEvent::ParentChange))
        Place();
    if (paWatched != Line)
        return false;
    const int key =
        paEvent->type() == QEvent::ShortcutOverride || paEvent->type() == QEvent::KeyPress
            ? static_cast<QKeyEvent *>(paEvent)->key()
            : 0;
    const bool own = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
    // Return and Esc are the line's while it has the keys: not Play, nor the storyboard's.
    if (paEvent->type() == QEvent::ShortcutOverride && own) {
        paEvent->accept();
        return true;
    }
    if (paEvent->type() == QEvent::KeyPress && key == Qt::Key_Escape) {
        fHost.Run([this] { End(); });
        return true;
    }
    // Taken here, so that it reaches nothing else: full screen hands the keys its widgets leave
    // to the window.
    if (paEvent->type() == QEvent::KeyPress && own) {
        fHost.FocusPicture();
        return true;
    }
    return false;
}

void FindLine::Open() {
    if (!IsFinding() && fHost.ShownSet() != nullptr)
        fShownBefore = fHost.ShownSet()->Prefix();
    Place();
    Line->show();
    Line->setFocus(Qt::ShortcutFocusReason);
    Line->selectAll();
    ShowCount();
}

void FindLine::IndexRing() {
    const std::uint64_t revision = fHost.Ring().Revision();
    if (fRingAsked && revision == fRingIndexed)
        return;
    fRingAsked = true;
    fRingIndexed = revision;
    fDescriptions.IndexAll();
}

void FindLine::Find(const QString &paText) {
    auto query = std::make_unique<FindQuery>(paText.toUtf8().toStdString());
    if (query->MatchesEverything())
        return End();
    IndexRing();
    auto matcher = std::make_unique<FindMatcher>(fDescriptions.Index(), *query);
    // Asked first, so that a find that matches nothing leaves the walk as it was.
    bool found = false;
    const tGroup *head = fHost.Ring().Head();
    for (const tGroup *set = head; set != nullptr && !found;
         set = GroupCollection::Succ(set) == head ? nullptr : GroupCollection::Succ(set))
        found = fDescriptions.Matches(*set, *query, *matcher);
    if (!found) {
        // Descriptions still to come may hold it: asked again as they arrive.
        fUnfound = paText;
        ShowCount();
        return;
    }
    fUnfound.clear();
    fQuery = std::move(query);
    fMatcher = std::move(matcher);
    fIndexedCount = fDescriptions.Index().Count();
    fHost.Positions().SetFilter(
        [this](const tGroup &paSet) { return fDescriptions.Matches(paSet, *fQuery, *fMatcher); });
    fHost.PositionsChanged();
    ShowCount();
}

void FindLine::FollowArrivals() {
    if (IsFinding())
        Follow();
    else if (!fUnfound.isEmpty())
        Find(fUnfound);
}

void FindLine::Follow() {
    if (fDescriptions.Index().Count() != fIndexedCount) {
        fMatcher = std::make_unique<FindMatcher>(fDescriptions.Index(), *fQuery);
        fIndexedCount = fDescriptions.Index().Count();
    }
    fHost.Positions().Refilter();
    fHost.PositionsChanged();
    ShowCount();
}

void FindLine::End() {
    Line->hide();
    Line->clear();
    fUnfound.clear();
    if (IsFinding()) {
        fQuery.reset();
        fHost.Positions().SetFilter({});
        fMatcher.reset();
        // The set shown when the find began, when it still stands in the ring.
        if (tGroup *before = fHost.Ring().GetGroup(fShownBefore); before != nullptr)
            fHost.ShowSet(before);
        else
            fHost.PositionsChanged();
    }
    fShownBefore.clear();
    fHost.FocusPicture();
}

void FindLine::RingCleared() {
    fFollowLater->stop();
    Line->hide();
    Line->clear();
    fUnfound.clear();
    fQuery.reset();
    fMatcher.reset();
    fHost.Positions().SetFilter({});
    fShownBefore.clear();
    fRingAsked = false;
}

// Sets that arrive are read too, and join once they match.
void FindLine::SetsJoined() {
    if (IsFinding())
        IndexRing();
}

void FindLine::ShownSetChanged(const tGroup *) {
    if (Line->isVisible())
        Place();
    if (!IsFinding())
        return;
    // Sets that arrived meanwhile are read too, and join once they match.
    IndexRing();
    ShowCount();
}

void FindLine::ShowCount() {
    QString text;
    if (IsFinding())
        text = FindText::Found(fHost.Positions().Count(), fHost.Ring().GetCount());
    else if (!fUnfound.isEmpty())
        text = FindText::NoneFound();
    if (const std::size_t left = fDescriptions.Left(); left > 0)
        text += (text.isEmpty() ? QString() : QStringLiteral(" \u00b7 ")) +
                FindText::LeftToRead(int(left));
    Count->setText(text);
}
