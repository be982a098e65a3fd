#include "OpenDialog.h"

#include "Dialogs.h"

#include <QFileInfo>

bool OpenDialog::Execute() {
    QStringList chosen;
    // Recordings are deleted all day: a proposal of one that has gone opens its folder instead.
    QString proposed = fFileName;
    if (!proposed.isEmpty() && !QFileInfo::exists(proposed))
        proposed = QFileInfo(proposed).absolutePath();
    if (!fDialogs->ChooseFiles(fOwner, proposed, chosen))
        return false;
    fFiles = chosen;
    if (!fFiles.isEmpty())
        fFileName = fFiles.first();
    return true;
}
