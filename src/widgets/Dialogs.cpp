#include "Dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <vector>

namespace {
// Set once by EndAll, on the window's thread, and never cleared.
bool Ended = false;
// The dialogs whose exec runs now, the innermost last; not owned (each lives on its caller's
// stack).
std::vector<QDialog *> Running;

// Runs paDialog's exec, known to EndAll meanwhile. Returns its result.
int Run(QDialog &paDialog) {
    Running.push_back(&paDialog);
    const int result = paDialog.exec();
    Running.pop_back();
    return result;
}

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
    if (Ended)
        return false;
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
    if (Run(dialog) != QDialog::Accepted || Ended)
        return false;
    paFiles = dialog.selectedFiles();
    return true;
}

int QtDialogs::AskYesNo(QWidget *paOwner, QuestionIcon paIcon, const QString &paTitle,
                        const QString &paText, const QString &paDetail,
                        const QString &paDetailedText) {
    if (Ended)
        return mrNo;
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
    const int answer = Run(box);
    return answer == QMessageBox::Yes && !Ended ? mrYes : mrNo;
}

void QtDialogs::ShowError(QWidget *paOwner, const QString &paTitle, const QString &paText) {
    if (Ended) {
        std::fprintf(stderr, "%s: %s\n", paTitle.toLocal8Bit().constData(),
                     paText.toLocal8Bit().constData());
        return;
    }
    ShowOwner(paOwner);
    QMessageBox box(QMessageBox::Critical, paTitle, paText, QMessageBox::Ok, paOwner);
    ShowAsPlainText(box);
    Run(box);
}

void QtDialogs::EndAll() {
    Ended = true;
    // Each exec returns once the loops inside it have.
    for (QDialog *dialog : Running)
        dialog->reject();
}

bool QtDialogs::IsShowing() {
    return !Running.empty();
}
