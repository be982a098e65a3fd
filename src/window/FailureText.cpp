#include "FailureText.h"

#include "FileNames.h"

#include <QCoreApplication>

#include <cstring>

// Left at Qt's default, the application name is the executable's name.
QString ErrorBoxTitle() {
    return QCoreApplication::applicationName();
}

QString ErrorBoxText(const QString &paMessage) {
    if (!paMessage.isEmpty() && paMessage.back().unicode() > u'.')
        return paMessage + u'.';
    return paMessage;
}

QString UndeletedFilesText(const std::vector<UndeletedFile> &paFiles) {
    QString text = paFiles.size() == 1
                       ? QStringLiteral("This file could not be deleted and is still on disk:")
                       : QStringLiteral("These files could not be deleted and are still on disk:");
    for (const UndeletedFile &file : paFiles)
        text += u'\n' + DisplayPath(file.Path) + QStringLiteral(": ") +
                QString::fromLocal8Bit(std::strerror(file.Error));
    return text;
}

QString UnresolvedNamesText(const QStringList &paNames) {
    QString text = paNames.size() == 1
                       ? QStringLiteral("This file could not be opened: its name is not valid "
                                        "UTF-8 and matches no single file on disk:")
                       : QStringLiteral("These files could not be opened: their names are not "
                                        "valid UTF-8 and match no single file on disk:");
    for (const QString &name : paNames)
        text += u'\n' + name;
    return text;
}

QString RefusedPathsText(const std::vector<RefusedPath> &paRefused) {
    QString text = paRefused.size() == 1 ? QStringLiteral("This could not be opened:")
                                         : QStringLiteral("These could not be opened:");
    for (const RefusedPath &refused : paRefused)
        text += u'\n' + refused.Name + QStringLiteral(": ") +
                (refused.Error == 0 ? QStringLiteral("not a regular file or folder")
                                    : QString::fromLocal8Bit(std::strerror(refused.Error)));
    return text;
}

QString UnwatchedFoldersText(const std::vector<UnwatchedFolder> &paFolders) {
    QString text = paFolders.size() == 1
                       ? QStringLiteral("This folder is open but not watched for new files:")
                       : QStringLiteral("These folders are open but not watched for new files:");
    for (const UnwatchedFolder &folder : paFolders)
        text += u'\n' + DisplayPath(folder.Folder) + QStringLiteral(": ") +
                QString::fromLocal8Bit(std::strerror(folder.Error));
    return text;
}
