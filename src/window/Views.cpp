// The views over the picture area and the window's other parts are made here, and what they ask
// of the window is answered here.
#include "TForm1.h"

#include "ChosenStill.h"
#include "DescriptionPanel.h"
#include "Descriptions.h"
#include "Dialogs.h"
#include "FindLine.h"
#include "FullScreen.h"
#include "Image.h"
#include "KeyTable.h"
#include "LiveFolders.h"
#include "LookCloser.h"
#include "MediaSurface.h"
#include "Notebook.h"
#include "OverviewGrid.h"
#include "OverviewView.h"
#include "PendingDeletes.h"
#include "PlayedClip.h"
#include "RadioGroup.h"
#include "ReadAhead.h"
#include "ReviewKeeper.h"
#include "StatusBar.h"
#include "StatusPanels.h"
#include "StillLoader.h"
#include "StoryboardView.h"
#include "Verdicts.h"

#include <QAction>

namespace {
// As RunCommand takes a command from outside TForm1.cpp.
using Command = std::function<void(UndeletedFiles &)>;
} // namespace

void TForm1::CreateViews() {
    Status = new StatusPanels(
        *StatusBar1, *Deleter, *Pending, [this] { return fView ? fView->Note() : QString(); },
        this);
    connect(Pending, &PendingDeletes::Changed, this, &TForm1::EnableUndo);
    fMenuAreas.push_back(Image1);
    Image1->setContextMenuPolicy(Qt::ActionsContextMenu);
    AddToMenu(*UndoDelete);
    QWidget &area = *Image1->parentWidget();
    Ahead = new ReadAhead(*this, *Stills, this);
    Overview = new OverviewView(*this, area, this);
    Storyboard = new StoryboardView(*this, area, this);
    Closer = new LookCloser(*this, *Image1, *Clip, *this);
    Live = new LiveFolders(*this, *Pending, this);
    Described = new Descriptions(*this, this);
    DescriptionPane = new DescriptionPanel(*this, *Described, *Notebook1, this);
    Finder = new FindLine(*this, *Described, *StatusBar1, *Notebook1, this);
    Verdict = new Verdicts(*this, area, this);
    connect(Verdict, &Verdicts::MoveBackChanged, this, &TForm1::EnableUndo);
    Full = new FullScreen(
        *this, *Notebook1, *StatusBar1,
        [this](QSize paSize, bool paFull) {
            Image1->setGeometry(QRect(QPoint(), paSize));
            Panel1->setGeometry(QRect(QPoint(), paSize));
            Image1->SetCentred(paFull);
            Clip->Surface()->SetCentred(paFull);
            // The kept stills are of the other size now.
            Stills->ForgetAll();
        },
        {Overview}, *this);
    fViews = {Overview, Storyboard};
    Review = new ReviewKeeper(
        *this, [this] { return FitPicture->isChecked(); },
        [this] { return DescriptionPane->ShowDescription->isChecked(); }, this);
    connect(DescriptionPane->ShowDescription, &QAction::toggled, Review, &ReviewKeeper::Changed);
    fParts = {DescriptionPane, Finder, Verdict, Review, Full};
    fListeners = {Ahead, Overview, Storyboard, Described, Finder, Verdict};
    for (QWidget *grid :
         {static_cast<QWidget *>(Overview->Grid1), static_cast<QWidget *>(Storyboard->Grid2)}) {
        grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        grid->addActions(fMenuAreas.front()->actions());
        fMenuAreas.push_back(grid);
    }
}

std::u16string TForm1::ChosenStill(const tGroup &paSet) const {
    return StillOf(paSet, *RadioGroup1);
}

StillKey TForm1::KeyOf(const std::u16string &paFile, bool paAsShown) const {
    StillKey key = ::KeyOf(paFile, *RadioGroup1);
    key.Fit = paAsShown && IsFitted();
    // At its own size a still pixel is an area pixel; fitted, it is read for the screen's pixels.
    if (paAsShown && key.Fit) {
        key.Ratio = Image1->devicePixelRatioF();
        key.Area = AreaSize() * key.Ratio;
    } else if (paAsShown) {
        key.Area = AreaSize();
    }
    return key;
}

QWidget &TForm1::Window() {
    // Boxes stand over the full-screen view while it is up.
    return Full->IsUp() ? *Full->Screen : *this;
}

QSize TForm1::AreaSize() const {
    return Notebook1->size();
}

bool TForm1::IsFitted() const {
    return FitPicture->isChecked();
}

int TForm1::StillsUnderWay() const {
    return Stills->ReadsUnderWay();
}

void TForm1::ShowSet(tGroup *paSet) {
    ActiveGroup = paSet;
    ShowActiveGroup();
}

void TForm1::CoverPicture(bool paCovered) {
    Image1->setVisible(!paCovered);
}

void TForm1::ShowPlaceholder(const QString &paReason) {
    CoverPicture(false);
    NoPicture();
    if (ActiveGroup != nullptr && !ActiveGroup->IsComplete())
        DrawIncompleteFrame();
    Status->SetPath(paReason);
}

void TForm1::DeleteSets(std::vector<tGroup *> paSets, tGroup *paNext) {
    PendDelete(std::move(paSets));
    ShowSet(paNext);
}

void TForm1::ForgetSets(const std::vector<tGroup *> &paSets) {
    // One at a time: the set after a shown one that leaves may be the next to leave.
    for (tGroup *set : paSets) {
        if (set == ActiveGroup)
            ActiveGroup = SetAfterLeaving(set);
        TakeFromRing({set});
    }
}

std::vector<std::unique_ptr<tGroup>> TForm1::HandOverSets(const std::vector<tGroup *> &paSets,
                                                          tGroup *paNext) {
    std::vector<std::unique_ptr<tGroup>> taken = TakeFromRing(paSets);
    ActiveGroup = paNext;
    return taken;
}

void TForm1::TakeBackSets(std::vector<std::unique_ptr<tGroup>> paSets,
                          const std::vector<RingPlace> &paPlaces, bool paShow) {
    for (RingListener *listener : fListeners)
        listener->SetsReturning(paSets);
    const std::vector<tGroup *> back = ListOfGroups->PutBack(std::move(paSets), paPlaces);
    for (RingListener *listener : fListeners)
        listener->SetsJoined();
    if (paShow && !back.empty()) {
        ActiveGroup = back.front();
        fTravel = 1;
    } else if (ActiveGroup == nullptr) {
        ActiveGroup = ListOfGroups->Head();
    }
    // A clip that plays keeps the window locked; its end shows the ring as it is then.
    if (IsLockedOut())
        ShowPlace();
    else
        ShowActiveGroup();
}

void TForm1::SawSet(tGroup &paSet) {
    if (Verdict->See(paSet))
        ShowPlace();
}

void TForm1::FilesLeft(const std::vector<std::u16string> &paFiles) {
    TellFilesLeaving(paFiles);
}

void TForm1::FilesRewritten(const std::vector<std::u16string> &paFiles) {
    for (RingListener *listener : fListeners)
        listener->FilesRewritten(paFiles);
}

ShownSetNote TForm1::NoteShownSet() const {
    if (ActiveGroup == nullptr)
        return {};
    return {ActiveGroup,
            {ActiveGroup->AviFile(), ActiveGroup->XmlFile(), ActiveGroup->BmpFile(),
             ActiveGroup->JpgFile()}};
}

void TForm1::FollowDisk(const ShownSetNote &paBefore) {
    // Only an empty ring has no shown set; the first set to arrive is shown, as opening shows it.
    if (ActiveGroup == nullptr && !ListOfGroups->IsEmpty()) {
        ActiveGroup = ListOfGroups->Head();
        fTravel = 1;
    }
    for (RingListener *listener : fListeners)
        listener->SetsJoined();
    const ShownSetNote now = NoteShownSet();
    const bool shownChanged =
        paBefore.Rewritten || now.Group != paBefore.Group || now.Files != paBefore.Files;
    // A still the disk changed may be caught between two writes: one that cannot be read is
    // drawn as such, without a box; the writer's next close brings it again.
    fFollowingDisk = true;
    try {
        // The controls stay locked while a clip plays; its end enables them by the ring as it is
        // then.
        if (IsLockedOut()) {
            if (shownChanged)
                ShowImage(ActiveGroup);
        } else if (shownChanged || IsOverviewShown()) {
            ShowActiveGroup();
        } else {
            UpdateLastAndFirstComponent();
        }
    } catch (const std::exception &) {
        ShowUnreadable();
    }
    fFollowingDisk = false;
    ShowPlace();
}

bool TForm1::IsClipOpen() const {
    return Clip->IsOpen();
}

void TForm1::PositionsChanged() {
    if (ActiveGroup != nullptr && fPositions->PositionOf(ActiveGroup) < 0)
        return ShowSet(fPositions->Nearest(ActiveGroup));
    // The overview's pages hold other sets now.
    if (fView != nullptr && ActiveGroup != nullptr)
        return ShowActiveGroup();
    UpdateLastAndFirstComponent();
    ShowPlace();
}

void TForm1::FocusPicture() {
    Notebook1->setFocus(Qt::OtherFocusReason);
}

QString TForm1::CaptionOf(const tGroup &paSet) {
    return DescriptionPane->CaptionOf(paSet);
}

void TForm1::OpenView(WindowView &paView) {
    fBeneath = fView;
    SetView(&paView);
}

void TForm1::CloseView() {
    SetView(std::exchange(fBeneath, nullptr));
}

bool TForm1::IsOverviewShown() const {
    return fView == Overview;
}

bool TForm1::IsStoryboardShown() const {
    return fView == Storyboard;
}

void TForm1::Run(const std::function<void()> &paCommand) {
    const Command command = [&paCommand](UndeletedFiles &) { paCommand(); };
    RunCommand(command);
}

QAction *TForm1::AddKey(KeyTable::Command paCommand, std::function<void()> paHandler) {
    auto *action = new QAction(this);
    KeyTable::GiveKeys(*action, paCommand);
    action->setEnabled(false);
    connect(action, &QAction::triggered, this,
            [this, paHandler = std::move(paHandler)] { Run(paHandler); });
    addAction(action);
    return action;
}

void TForm1::AddToMenu(QAction &paAction) {
    for (QWidget *area : fMenuAreas)
        area->addAction(&paAction);
}
