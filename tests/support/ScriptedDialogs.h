#pragma once

#include "Dialogs.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

// Answers the window's dialogs from queues and records what was asked. An open or folder dialog
// or a question with no answer queued is cancelled or answered No, with a warning.
class ScriptedDialogs : public Dialogs {
public:
    QList<std::optional<QStringList>> OpenAnswers; // nullopt cancels the dialog
    QList<int> QuestionAnswers;                    // modal results, mrYes and others
    QList<std::optional<QString>> FolderAnswers;   // nullopt cancels the folder dialog
    QStringList ProposedFolders;
    std::function<void()> BeforeAnswer; // run while a question is up, before it is answered
    QStringList ProposedFileNames;
    QStringList Questions;
    QStringList QuestionTitles;
    QStringList QuestionDetails;
    QStringList QuestionDetailedTexts;
    QList<QuestionIcon> QuestionIcons;
    QStringList Errors;
    QStringList ErrorTitles;
    QList<const QWidget *> Owners; // the window each question and error box stood over, in order

    bool ChooseFiles(QWidget *paOwner, const QString &paFileName, QStringList &paFiles) override;
    bool ChooseFolder(QWidget *paOwner, const QString &paProposed, QString &paFolder) override;
    int AskYesNo(QWidget *paOwner, QuestionIcon paIcon, const QString &paTitle,
                 const QString &paText, const QString &paDetail,
                 const QString &paDetailedText) override;
    void ShowError(QWidget *paOwner, const QString &paTitle, const QString &paText) override;
};
