// The browsing commands and the rules that enable them.
#include "TForm1.h"

#include "Dialogs.h"
#include "MediaPlayer.h"
#include "PathText.h"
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
    if (ListOfGroups->Head() != nullptr) {
        ListOfGroups->ClearList();
        ActiveGroup = nullptr;
    }
    if (OpenDialog1.Execute()) {
        ListOfGroups->AddFilesToGroups(ToPaths(OpenDialog1.Files()));
        if (ListOfGroups->IsSomeGroupIncomplete() &&
            fDialogs->AskYesNo(this, QString::fromUtf8(QuestionTitle),
                               QString::fromUtf8(IncompleteQuestion)) == mrYes)
            Append(paUndeleted, ListOfGroups->DeleteIncompleteGroups());
    }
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
