#include "OpenDialog.h"

#include "Dialogs.h"

bool OpenDialog::Execute() {
    QStringList chosen;
    if (!fDialogs->ChooseFiles(fOwner, fFileName, chosen))
        return false;
    fFiles = chosen;
    if (!fFiles.isEmpty())
        fFileName = fFiles.first();
    return true;
}
