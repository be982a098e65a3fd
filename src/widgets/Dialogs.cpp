#include "Dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>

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

// Qt's own name for its file dialog's name box.
constexpr char NameBox[] = "fileNameEdit";

// Effects: the full paths that paDialog's name box names, in its order, each once; none unless
// every one is a file on disk. Qt hands back the rows selected in its list whenever there are
// any, and a file written again while the dialog is up leaves the list and comes back as a new
// row, no longer selected, though the box still names it: the box is what the user confirmed.
QStringList NamedInBox(const QFileDialog &paDialog) {
    const auto *box = paDialog.findChild<QLineEdit *>(QLatin1String(NameBox));
    if (box == nullptr || box->text().isEmpty())
        return {};
    // As Qt reads the box: "first" "second" ... or a single name without quotes.
    const QString text = box->text();
    QStringList names;
    if (text.contains(u'"')) {
        const QStringList parts = text.split(u'"');
        for (qsizetype index = 1; index < parts.size(); index += 2)
            names.append(parts.at(index));
    } else {
        names.append(text);
    }
    const QDir folder = paDialog.directory();
    QStringList paths;
    QSet<QString> named;
    for (const QString &name : names) {
        const QString path = QDir::cleanPath(folder.absoluteFilePath(name));
        const QFileInfo file(path);
        if (!file.exists() || file.isDir())
            return {};
        if (!named.contains(path)) {
            named.insert(path);
            paths.append(path);
        }
    }
    return paths;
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
    paFiles = NamedInBox(dialog);
    // Names the box cannot hold as they are (a quote, bytes that are not UTF-8) come from the
    // list.
    if (paFiles.isEmpty())
        paFiles = dialog.selectedFiles();
    return true;
}

bool QtDialogs::ChooseFolder(QWidget *paOwner, const QString &paProposed, QString &paFolder) {
    if (Ended)
        return false;
    ShowOwner(paOwner);
    QFileDialog dialog(paOwner);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setSizeGripEnabled(true);
    if (!paProposed.isEmpty())
        dialog.setDirectory(paProposed);
    if (Run(dialog) != QDialog::Accepted || Ended || dialog.selectedFiles().isEmpty())
        return false;
    paFolder = dialog.selectedFiles().constFirst();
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
