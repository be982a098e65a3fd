/*
 * Stands in for the user: each dialog call records what it was given, then takes the front answer
 * of its queue, so answers must be queued in the order the dialogs will appear. An empty queue
 * gives a warning and a refusal instead of a wait. Error boxes are only recorded.
 */
#include "ScriptedDialogs.h"

#include <QtGlobal>

bool ScriptedDialogs::ChooseFiles(QWidget *, const QString &paFileName, QStringList &paFiles) {
    ProposedFileNames.append(paFileName);
    if (OpenAnswers.isEmpty()) {
        qWarning("open dialog shown with no answer scripted");
        return false;
    }
    // Taking the entry uses it up even when it is a cancel, and a cancel leaves paFiles untouched.
    const std::optional<QStringList> answer = OpenAnswers.takeFirst();
    if (!answer)
        return false;
    paFiles = *answer;
    return true;
}

bool ScriptedDialogs::ChooseFolder(QWidget *, const QString &paProposed, QString &paFolder) {
    ProposedFolders.append(paProposed);
    if (FolderAnswers.isEmpty()) {
        qWarning("folder dialog shown with no answer scripted");
        return false;
    }
    const std::optional<QString> answer = FolderAnswers.takeFirst();
    if (!answer)
        return false;
    paFolder = *answer;
    return true;
}

int ScriptedDialogs::AskYesNo(QWidget *paOwner, QuestionIcon paIcon, const QString &paTitle,
                              const QString &paText, const QString &paDetail,
                              const QString &paDetailedText) {
    // ShowError appends here too, so an index into Owners matches one into Questions only until an
    // error is shown.
    Owners.append(paOwner);
    QuestionIcons.append(paIcon);
    QuestionTitles.append(paTitle);
    Questions.append(paText);
    QuestionDetails.append(paDetail);
    QuestionDetailedTexts.append(paDetailedText);
    // Runs after the question is recorded and before the queue is checked, so the callback can
    // read the question and still queue its answer.
    if (BeforeAnswer)
        BeforeAnswer();
    if (QuestionAnswers.isEmpty()) {
        qWarning("question asked with no answer scripted");
        return mrNo;
    }
    return QuestionAnswers.takeFirst();
}

void ScriptedDialogs::ShowError(QWidget *paOwner, const QString &paTitle, const QString &paText) {
    Owners.append(paOwner);
    ErrorTitles.append(paTitle);
    Errors.append(paText);
}
