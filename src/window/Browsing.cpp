// The browsing commands and the rules that enable them.
#include "TForm1.h"

#include "Dialogs.h"
#include "FailureText.h"
#include "FileNames.h"
#include "MediaPlayer.h"
#include "RadioGroup.h"

#include <QAction>

namespace {
const char *const IncompleteQuestion = "Do you want to delete incomplete set(s).";
const char *const QuestionTitle = "Error";

void Append(UndeletedFiles &paFiles, const UndeletedFiles &paMore) {
    paFiles.insert(paFiles.end(), paMore.begin(), paMore.end());
}
} // namespace

void TForm1::OpenFilesExecute(QObject *, UndeletedFiles &paUndeleted) {
    ForgetGroups();
    const bool chosen = OpenDialog1.Execute();
    OpenChosenFiles(chosen ? OpenDialog1.Files() : QStringList(), paUndeleted);
}

void TForm1::OpenGivenFiles(const QStringList &paFiles, UndeletedFiles &paUndeleted) {
    ForgetGroups();
    OpenDialog1.SetFileName(paFiles.value(0));
    OpenChosenFiles(paFiles, paUndeleted);
}

// Empties the collection; no file is deleted, and the window goes on showing what it showed.
void TForm1::ForgetGroups() {
    if (ListOfGroups->Head() != nullptr) {
        ListOfGroups->ClearList();
        ActiveGroup = nullptr;
    }
}

// Files the chosen paths into sets, offers to delete the incomplete ones and shows the first.
void TForm1::OpenChosenFiles(const QStringList &paFiles, UndeletedFiles &paUndeleted) {
    ExactPaths exact = ToExactPaths(paFiles);
    if (!exact.Unresolved.isEmpty())
        fDialogs->ShowError(this, ErrorBoxTitle(), UnresolvedNamesText(exact.Unresolved));
    ListOfGroups->AddFilesToGroups(std::move(exact.Paths));
    if (ListOfGroups->IsSomeGroupIncomplete() &&
        fDialogs->AskYesNo(this, QString::fromUtf8(QuestionTitle),
                           QString::fromUtf8(IncompleteQuestion)) == mrYes)
        Append(paUndeleted, ListOfGroups->DeleteIncompleteGroups());
    ActiveGroup = ListOfGroups->Head();
    ShowActiveGroup();
}

void TForm1::FirstGroupExecute(QObject *) {
    ActiveGroup = ListOfGroups->Head();
    ShowActiveGroup();
}

void TForm1::PrevGroupExecute(QObject *) {
    ActiveGroup = GroupCollection::Pred(ActiveGroup);
    ShowActiveGroup();
}

void TForm1::NextGroupExecute(QObject *) {
    ActiveGroup = GroupCollection::Succ(ActiveGroup);
    ShowActiveGroup();
}

void TForm1::LastGroupExecute(QObject *) {
    ActiveGroup = ListOfGroups->Last();
    ShowActiveGroup();
}

void TForm1::DelGroupExecute(QObject *, UndeletedFiles &paUndeleted) {
    tGroup *group = ActiveGroup;
    if (group == nullptr)
        return;
    if (group == ListOfGroups->Head()) {
        Append(paUndeleted, ListOfGroups->DeleteGroup(group));
        ActiveGroup = ListOfGroups->Head();
    } else {
        // Chosen while the set is still in the ring: the next one, or the one before the last.
        tGroup *next = GroupCollection::Succ(group) == ListOfGroups->Head()
                           ? GroupCollection::Pred(group)
                           : GroupCollection::Succ(group);
        Append(paUndeleted, ListOfGroups->DeleteGroup(group));
        ActiveGroup = next;
    }
    ShowActiveGroup();
}

// The rules apply whether or not the still could be shown: the set is the shown set either way,
// and controls left as they were would let Next and Previous wrap around the ring.
void TForm1::ShowActiveGroup() {
    try {
        ShowImage(ActiveGroup);
    } catch (...) {
        UpdateLastAndFirstComponent();
        throw;
    }
    UpdateLastAndFirstComponent();
}

void TForm1::UpdateLastAndFirstComponent() {
    if (ActiveGroup == nullptr) {
        EnableComponents(false);
        return;
    }
    RadioGroup1->setEnabled(true);
    DelGroup->setEnabled(true);
    FirstGroup->setEnabled(ActiveGroup != ListOfGroups->Head());
    PrevGroup->setEnabled(FirstGroup->isEnabled());
    LastGroup->setEnabled(GroupCollection::Succ(ActiveGroup) != ListOfGroups->Head());
    NextGroup->setEnabled(LastGroup->isEnabled());
    MediaPlayer1->setEnabled(!ActiveGroup->AviFile.empty());
}
