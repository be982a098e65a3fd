#pragma once

#include <QString>
#include <QStringList>

class Dialogs;
class QWidget;

// The open dialog of the window: multi-select of existing files, no filter, resizable. It keeps
// the first path of the last choice as the file name it proposes next time.
class OpenDialog {
public:
    // Neither the owner nor the dialogs are owned.
    OpenDialog(QWidget *paOwner, Dialogs *paDialogs) : fOwner(paOwner), fDialogs(paDialogs) {}

    // Shows the dialog, proposing FileName(), or its folder once the file is gone; true when the
    // user confirmed a choice, which Files() then holds.
    bool Execute();
    const QStringList &Files() const { return fFiles; }
    const QString &FileName() const { return fFileName; }
    // The file name proposed next time, as if paFileName had been the first path chosen.
    void SetFileName(const QString &paFileName) { fFileName = paFileName; }

private:
    QWidget *fOwner;
    Dialogs *fDialogs;
    QString fFileName;
    QStringList fFiles;
};
