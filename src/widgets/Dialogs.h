#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Modal results, numbered as the question box reports them.
enum TModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7
};

// The open dialog's filters, the one chosen at first first.
inline const char *const OpenFilters[] = {"Recordings (*.avi *.xml *.bmp *.jpg)", "All files (*)"};

// The icon a question carries: an error's, or a question's.
enum class QuestionIcon { Error, Question };

// The modal dialogs the window shows. The window is given one of these so that tests can answer
// the dialogs; QtDialogs shows the real ones, showing first an owner not yet on screen. Box texts
// are shown as plain text.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Lets the user pick existing files, proposing paFileName (a folder: opens there), with the
    // filters of OpenFilters, recordings first. Returns false when the user cancelled; otherwise
    // paFiles holds the full paths picked, in the dialog's order: for Qt's dialog, those its name
    // box names when each is a file on disk.
    virtual bool ChooseFiles(QWidget *paOwner, const QString &paFileName, QStringList &paFiles) = 0;
    // Lets the user pick an existing folder, opening at paProposed. Returns false when the user
    // cancelled; otherwise paFolder holds its full path.
    virtual bool ChooseFolder(QWidget *paOwner, const QString &paProposed, QString &paFolder) = 0;
    // Asks paText with paIcon's icon, paDetail below it (nothing when empty), paDetailedText behind
    // the box's details button (none when empty), and the buttons Yes and No, No the default:
    // Enter answers No, so a question never deletes on a stray key. Returns mrYes for Yes and
    // another result for every other answer.
    virtual int AskYesNo(QWidget *paOwner, QuestionIcon paIcon, const QString &paTitle,
                         const QString &paText, const QString &paDetail,
                         const QString &paDetailedText = QString()) = 0;
    // Shows an error box with one OK button.
    virtual void ShowError(QWidget *paOwner, const QString &paTitle, const QString &paText) = 0;
};

class QtDialogs : public Dialogs {
public:
    bool ChooseFiles(QWidget *paOwner, const QString &paFileName, QStringList &paFiles) override;
    bool ChooseFolder(QWidget *paOwner, const QString &paProposed, QString &paFolder) override;
    int AskYesNo(QWidget *paOwner, QuestionIcon paIcon, const QString &paTitle,
                 const QString &paText, const QString &paDetail,
                 const QString &paDetailedText) override;
    void ShowError(QWidget *paOwner, const QString &paTitle, const QString &paText) override;

    // Effects: for the rest of the program, on the window's thread: every dialog up closes, its
    // question unanswered (not Yes, no files chosen), and none is shown again; an error box's
    // text goes to standard error instead. The program is ending and nobody is there to answer.
    static void EndAll();
    // True while a dialog's own event loop runs, until its exec has returned.
    static bool IsShowing();
};
