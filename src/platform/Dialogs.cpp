/*
 * Asks the user through modal Qt dialogs, each call returning only once its dialog is closed.
 */
#include "Dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

bool QtDialogs::ChooseFiles(QWidget *paOwner, const QString &paFileName, QStringList &paFiles) {
    QFileDialog dialog(paOwner);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setSizeGripEnabled(true);
    if (!paFileName.isEmpty())
        dialog.selectFile(paFileName);
    // Cancelling leaves paFiles as the caller had it.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    paFiles = dialog.selectedFiles();
    return true;
}

int QtDialogs::AskYesNo(QWidget *paOwner, const QString &paTitle, const QString &paText) {
    QMessageBox box(QMessageBox::Critical, paTitle, paText, QMessageBox::Yes | QMessageBox::No,
                    paOwner);
    // Enter answers Yes, while Escape or closing the window answers No.
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(QObject::tr("&Yes"));
    box.button(QMessageBox::No)->setText(QObject::tr("&No"));
    // The button is translated to mrYes or mrNo, so callers need not know Qt's own codes; whatever
    // is not Yes counts as No.
    return box.exec() == QMessageBox::Yes ? mrYes : mrNo;
}

void QtDialogs::ShowError(QWidget *paOwner, const QString &paTitle, const QString &paText) {
    QMessageBox box(QMessageBox::Critical, paTitle, paText, QMessageBox::Ok, paOwner);
    box.exec();
}
