// The browsing commands and the rules that enable them.
#include "TForm1.h"

#include "ActionButton.h"
#include "ChosenStill.h"
#include "DescriptionPanel.h"
#include "Dialogs.h"
#include "FailureText.h"
#include "FileNames.h"
#include "LiveFolders.h"
#include "Notebook.h"
#include "PendingDeletes.h"
#include "PictureArea.h"
#include "PlayButton.h"
#include "PlayedClip.h"
#include "RadioGroup.h"
#include "ReviewKeeper.h"
#include "ReviewText.h"
#include "RingListener.h"
#include "SetDeleter.h"
#include "StatusPanels.h"
#include "StillLoader.h"
#include "VerdictText.h"
#include "Verdicts.h"
#include "WindowText.h"
#include "WindowView.h"

#include <QAction>

#include <algorithm>
#include <cstdio>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
const char *const IncompleteQuestion = "Do you want to delete incomplete set(s).";
const char *const QuestionTitle = "Error";

// Asks whether the incomplete sets go, saying how many and, since Yes deletes the files each one
// has, which with what each lacks. Returns true for Yes.
bool AnsweredYes(Dialogs &paDialogs, QWidget *paOwner, const GroupCollection &paGroups) {
    const IncompleteSetsTexts incomplete = IncompleteSetsText(paGroups);
    return paDialogs.AskYesNo(paOwner, QuestionIcon::Error, QString::fromUtf8(QuestionTitle),
                              QString::fromUtf8(IncompleteQuestion), incomplete.Count,
                              incomplete.Sets) == mrYes;
}

// Effects: hands the heap's free pages back to the system. glibc gives back only the heap's top
// by itself, and a large batch's paths, freed below the sets filed from them, would stay held.
void ReturnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// Effects: paFiles keeps the paths that no waiting delete holds, each with its identity.
void KeepNotHeld(ExactPaths &paFiles, const PendingDeletes &paPending) {
    std::size_t kept = 0;
    for (std::size_t index = 0; index < paFiles.Paths.size(); ++index) {
        if (paPending.Holds(paFiles.Paths[index]))
            continue;
        if (kept != index) {
            paFiles.Paths[kept] = std::move(paFiles.Paths[index]);
            if (!paFiles.Identities.empty())
                paFiles.Identities[kept] = paFiles.Identities[index];
        }
        ++kept;
    }
    paFiles.Paths.resize(kept);
    if (!paFiles.Identities.empty())
        paFiles.Identities.resize(kept);
}

void Append(UndeletedFiles &paFiles, const UndeletedFiles &paMore) {
    paFiles.insert(paFiles.end(), paMore.begin(), paMore.end());
}
} // namespace

void TForm1::OpenFilesExecute(QObject *, UndeletedFiles &paUndeleted) {
    // What was deleted goes before the sets it left are replaced.
    Pending->CarryOutAll();
    ForgetGroups();
    // The operator chose exactly these files.
    Live->WatchFolders({});
    const bool chosen = OpenDialog1.Execute();
    OpenChosenFiles(chosen ? ToExactPaths(OpenDialog1.Files()) : ExactPaths(), paUndeleted);
}

void TForm1::OpenGivenFiles(ExactPaths paFiles, UndeletedFiles &paUndeleted) {
    Pending->CarryOutAll();
    ForgetGroups();
    OpenDialog1.SetFileName(!paFiles.Paths.empty() ? ToQString(paFiles.Paths.front())
                                                   : paFiles.Unresolved.value(0));
    OpenChosenFiles(std::move(paFiles), paUndeleted);
}

// Empties the collection; no file is deleted, and the window goes on showing what it showed.
void TForm1::ForgetGroups() {
    if (ListOfGroups->Head() != nullptr) {
        for (RingListener *listener : fListeners)
            listener->RingCleared();
        ListOfGroups->ClearList();
        ActiveGroup = nullptr;
    }
    Stills->WantNone();
    Stills->ForgetAll();
    fStillPending = false;
}

std::vector<std::unique_ptr<tGroup>> TForm1::TakeFromRing(const std::vector<tGroup *> &paSets) {
    std::vector<std::u16string> files;
    for (const tGroup *set : paSets)
        for (const KindInfo &kind : Kinds)
            if (set->HasFile(kind.Value))
                files.push_back(set->File(kind.Value));
    TellFilesLeaving(files);
    std::vector<std::unique_ptr<tGroup>> taken;
    taken.reserve(paSets.size());
    for (tGroup *set : paSets)
        taken.push_back(ListOfGroups->TakeGroup(set));
    return taken;
}

void TForm1::TellFilesLeaving(const std::vector<std::u16string> &paFiles) {
    if (paFiles.empty())
        return;
    for (RingListener *listener : fListeners)
        listener->FilesLeaving(paFiles);
}

// Files the chosen paths into sets, offers to delete the incomplete ones and shows the first.
void TForm1::OpenChosenFiles(ExactPaths paFiles, UndeletedFiles &paUndeleted) {
    // Open files holds the focus at start; once there are sets to review, a Space meant for a
    // clip must not open the dialog again, which drops them.
    if (focusWidget() == static_cast<QWidget *>(BitBtn4))
        Notebook1->setFocus(Qt::OtherFocusReason);
    // Files deleted a moment ago may still be on disk: they are not opened again.
    KeepNotHeld(paFiles, *Pending);
    if (!paFiles.Unresolved.isEmpty())
        fDialogs->ShowError(this, ErrorBoxTitle(), UnresolvedNamesText(paFiles.Unresolved));
    const std::vector<PassedOverFile> passedOver =
        ListOfGroups->AddFilesToGroups(std::move(paFiles.Paths), paFiles.Identities);
    std::vector<FileIdentity>().swap(paFiles.Identities);
    ReturnFreedMemory();
    // Said before the question: Yes to it leaves these files on disk too.
    if (!passedOver.empty())
        fDialogs->ShowError(this, ErrorBoxTitle(), PassedOverText(passedOver));
    // The folders' remembered reviews mark their sets before anything is asked of them.
    const ReviewKeeper::Restored restored = Review->ReadReviews();
    fTravel = 1;
    if (ListOfGroups->IsSomeGroupIncomplete() && AnsweredYes(*fDialogs, this, *ListOfGroups)) {
        std::vector<tGroup *> incomplete;
        // A kept set is never deleted, complete or not.
        for (tGroup *set : fPositions->Sets())
            if (!set->IsComplete() && !set->IsKept())
                incomplete.push_back(set);
        const quint64 batch = DeleteSets(TakeFromRing(incomplete));
        ActiveGroup = FirstToShow(restored.Shown, restored.Fit, restored.Panel);
        ShowActiveGroupAfterDeleting(batch, paUndeleted);
    } else {
        ActiveGroup = FirstToShow(restored.Shown, restored.Fit, restored.Panel);
        ShowActiveGroup();
    }
    if (!restored.Notes.isEmpty()) {
        std::fputs(restored.Notes.toLocal8Bit().constData(), stderr);
        Status->SetPath(restored.Notes.trimmed());
    } else if (ActiveGroup != nullptr && ActiveGroup->Prefix() == restored.Shown) {
        Status->SetPath(ReviewText::BackAt(WindowText::SetName(ActiveGroup->Prefix()),
                                           fPositions->PositionOf(ActiveGroup) + 1,
                                           fPositions->Count(), Verdict->SeenCount()));
    }
}

tGroup *TForm1::FirstToShow(const std::u16string &paRemembered, std::optional<bool> paFit,
                            std::optional<bool> paPanel) {
    tGroup *remembered = paRemembered.empty() ? nullptr : ListOfGroups->GetGroup(paRemembered);
    if (remembered == nullptr)
        return ListOfGroups->Head();
    if (paFit && *paFit != FitPicture->isChecked()) {
        FitPicture->setChecked(*paFit);
        Clip->SetFit(*paFit);
    }
    if (paPanel)
        DescriptionPane->ShowDescription->setChecked(*paPanel);
    return remembered;
}

void TForm1::FirstGroupExecute(QObject *) {
    ActiveGroup = fPositions->First();
    fTravel = 1;
    ShowActiveGroup();
}

void TForm1::PrevGroupExecute(QObject *) {
    if (fView != nullptr && fView->Walk(-1))
        return;
    ActiveGroup = fPositions->Before(ActiveGroup);
    fTravel = -1;
    ShowActiveGroup();
}

void TForm1::NextGroupExecute(QObject *) {
    if (fView != nullptr && fView->Walk(1))
        return;
    ActiveGroup = fPositions->After(ActiveGroup);
    fTravel = 1;
    ShowActiveGroup();
}

void TForm1::LastGroupExecute(QObject *) {
    ActiveGroup = fPositions->Last();
    fTravel = -1;
    ShowActiveGroup();
}

void TForm1::DelGroupExecute(QObject *, UndeletedFiles &) {
    if (fView != nullptr && fView->Delete())
        return;
    tGroup *group = ActiveGroup;
    if (group == nullptr)
        return;
    if (group->IsKept()) {
        Status->SetPath(VerdictText::KeptNote(WindowText::SetName(group->Prefix())));
        return;
    }
    tGroup *next = SetAfterLeaving(group);
    PendDelete({group});
    ActiveGroup = next;
    ShowActiveGroup();
}

// Chosen while the set is still in the ring, among the sets walked (a find's, or all): the next
// one, or the one before the last; none when it was the only one.
tGroup *TForm1::SetAfterLeaving(tGroup *paGroup) {
    fTravel = 1;
    if (tGroup *next = fPositions->After(paGroup); next != nullptr && next != paGroup)
        return next;
    fTravel = -1;
    tGroup *before = fPositions->Before(paGroup);
    return before != paGroup ? before : nullptr;
}

quint64 TForm1::DeleteSets(std::vector<std::unique_ptr<tGroup>> paSets) {
    return Deleter->Delete(std::move(paSets));
}

void TForm1::CollectDeleted(quint64 paBatch, UndeletedFiles &paUndeleted) {
    // A large deletion cannot end within the patience: the window goes on at once and shows its
    // progress instead.
    const bool large = Deleter->Progression().Total > StatusPanels::LargeDeletionFiles;
    const auto patience = large ? std::chrono::milliseconds(0) : FilePatience;
    if (std::optional<UndeletedFiles> left = Deleter->Wait(paBatch, patience))
        Append(paUndeleted, *left);
}

// Deletions are reported with the command that made them, before a failure to show the next set.
void TForm1::ShowActiveGroupAfterDeleting(quint64 paBatch, UndeletedFiles &paUndeleted) {
    try {
        ShowActiveGroup();
    } catch (...) {
        CollectDeleted(paBatch, paUndeleted);
        throw;
    }
    CollectDeleted(paBatch, paUndeleted);
}

// The rules apply whether or not the still could be shown: the set is the shown set either way,
// and controls left as they were would let Next and Previous wrap around the ring.
void TForm1::ShowActiveGroup() {
    try {
        ShowImage(ActiveGroup);
    } catch (...) {
        UpdateLastAndFirstComponent();
        ShowPlace();
        throw;
    }
    UpdateLastAndFirstComponent();
    ShowPlace();
}

void TForm1::UpdateLastAndFirstComponent() {
    if (ActiveGroup == nullptr) {
        EnableComponents(false);
        return;
    }
    EnableComponents(true);
    FirstGroup->setEnabled(ActiveGroup != fPositions->First());
    PrevGroup->setEnabled(FirstGroup->isEnabled());
    LastGroup->setEnabled(ActiveGroup != fPositions->Last());
    NextGroup->setEnabled(LastGroup->isEnabled());
    MediaPlayer1->setEnabled((fView == nullptr || fView->PlaysClips()) &&
                             ActiveGroup->HasFile(Kind::Avi));
}
