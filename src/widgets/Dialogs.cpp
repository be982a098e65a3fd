#include "Dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Box texts name files, and a file name may hold anything that reads as markup.
void ShowAsPlainText(QMessageBox &paBox) {
    paBox.setTextFormat(Qt::PlainText);
}

// A dialog stands over its window, so a window not yet on screen comes first.
void ShowOwner(QWidget *paOwner) {
    if (paOwner != nullptr && !paOwner->isVisible())
        paOwner->show();
}
} // namespace

bool QtDialogs::ChooseFiles(QWidget *paOwner, const QString &paFileName, QStringList &paFiles) {
    ShowOwner(paOwner);
    QFileDialog dialog(paOwner);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setSizeGripEnabled(true);
    QStringList filters;
    for (const char *filter : OpenFilters)
        filters << QString::fromUtf8(filter);
    dialog.setNameFilters(filters);
    if (QFileInfo(paFileName).isDir())
        dialog.setDirectory(paFileName);
    else if (!paFileName.isEmpty())
        dialog.selectFile(paFileName);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    paFiles = dialog.selectedFiles();
    return true;
}

int QtDialogs::AskYesNo(QWidget *paOwner, QuestionIcon paIcon, const QString &paTitle,
                        const QString &paText, const QString &paDetail,
                        const QString &paDetailedText) {
    ShowOwner(paOwner);
    QMessageBox box(paIcon == QuestionIcon::Error ? QMessageBox::Critical : QMessageBox::Question,
                    paTitle, paText, QMessageBox::Yes | QMessageBox::No, paOwner);
    ShowAsPlainText(box);
    box.setInformativeText(paDetail);
    if (auto *detail = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        detail->setTextFormat(Qt::PlainText);
    // Shown in a plain text field, behind a button of its own that neither Enter nor Escape
    // presses.
    box.setDetailedText(paDetailedText);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(QObject::tr("&Yes"));
    box.button(QMessageBox::No)->setText(QObject::tr("&No"));
    return box.exec() == QMessageBox::Yes ? mrYes : mrNo;
}

void QtDialogs::ShowError(QWidget *paOwner, const QString &paTitle, const QString &paText) {
    ShowOwner(paOwner);
    QMessageBox box(QMessageBox::Critical, paTitle, paText, QMessageBox::Ok, paOwner);
    ShowAsPlainText(box);
    box.exec();
}
