/*
 * Turns failures of clips, files and folders into the English sentences the window shows. The
 * functions hold no state: each builds a new string from its arguments, so they can be called in
 * any order. A clip's failure is worded by its fault, while the list texts put a heading chosen by
 * the item count above one line for each item. The clip sentences carry no closing full stop,
 * which ErrorBoxText can add.
 */
#include "FailureText.h"

#include "ClipControl.h"
#include "FileNames.h"

#include <QCoreApplication>

#include <cstring>

// Left at Qt's default, the application name is the executable's name.
QString ErrorBoxTitle() {
    return QCoreApplication::applicationName();
}

// The last character's code decides: letters and digits lie above '.', so "cannot be read" gains a
// full stop, while text ending in '.' or ')' stays as it is. The empty check must come first, as
// back() needs a character.
QString ErrorBoxText(const QString &paMessage) {
    if (!paMessage.isEmpty() && paMessage.back().unicode() > u'.')
        return paMessage + u'.';
    return paMessage;
}

QString StalledClipText(const QString &paClip) {
    return QStringLiteral("The clip %1 stopped delivering pictures and was closed").arg(paClip);
}

QString ClipFailureText(const QString &paClip, const ClipFailure &paFailure) {
    // Both places are filled by one arg call, so a clip name that itself contains "%2" is not
    // taken for a place.
    const QString cannot = QStringLiteral("The clip %1 cannot be played: %2");
    switch (paFailure.Fault) {
    case ClipFault::NoData:
        return cannot.arg(paClip, QStringLiteral("the file holds no data"));
    case ClipFault::NotPlayable:
        return cannot.arg(paClip, QStringLiteral("it is not a clip of a kind that can be played"));
    case ClipFault::Damaged:
        return QStringLiteral("The clip %1 is damaged or cut short at %2")
            .arg(paClip, ClipControl::ClockText(paFailure.AtMs));
    case ClipFault::Missing:
        return cannot.arg(paClip, QStringLiteral("the file is not there"));
    case ClipFault::Unreadable:
        return cannot.arg(paClip, QStringLiteral("the file cannot be read"));
    case ClipFault::Stalled:
        return StalledClipText(paClip);
    case ClipFault::NoDevice:
        return cannot.arg(
            paClip,
            QStringLiteral("the media device could not be loaded (%1)").arg(paFailure.Detail));
    case ClipFault::Other:
        break;
    }
    // Reached by Other, and by a fault value without a case above. The device's own words are
    // quoted when there are some.
    return paFailure.Detail.isEmpty()
               ? cannot.arg(paClip, QStringLiteral("the media device failed without saying why"))
               : cannot.arg(
                     paClip,
                     QStringLiteral("the media device says \u201c%1\u201d").arg(paFailure.Detail));
}

namespace {
// The heading, then each path with the system's reason, a line each.
template <class Item>
QString PathsWithReasons(const QString &paHeading, const std::vector<Item> &paItems,
                         std::u16string Item::*paPath) {
    // The member pointer names the field that holds the path, so item types with differently named
    // fields share this loop; each also needs an Error holding an errno value.
    QString text = paHeading;
    for (const Item &item : paItems)
        text += u'\n' + DisplayPath(item.*paPath) + QStringLiteral(": ") +
                QString::fromLocal8Bit(std::strerror(item.Error));
    return text;
}
} // namespace

QString UndeletedFilesText(const std::vector<UndeletedFile> &paFiles) {
    return PathsWithReasons(
        paFiles.size() == 1
            ? QStringLiteral("This file could not be deleted and is still on disk:")
            : QStringLiteral("These files could not be deleted and are still on disk:"),
        paFiles, &UndeletedFile::Path);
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
    // An Error of 0 means that no system call failed and the path was refused for its type, so
    // strerror has no reason to give.
    for (const RefusedPath &refused : paRefused)
        text += u'\n' + refused.Name + QStringLiteral(": ") +
                (refused.Error == 0 ? QStringLiteral("not a regular file or folder")
                                    : QString::fromLocal8Bit(std::strerror(refused.Error)));
    return text;
}

// WatchFolders calls this only with a non-empty list; an empty one would give the plural heading
// alone.
QString UnwatchedFoldersText(const std::vector<UnwatchedFolder> &paFolders) {
    return PathsWithReasons(
        paFolders.size() == 1
            ? QStringLiteral("This folder is open but not watched for new files:")
            : QStringLiteral("These folders are open but not watched for new files:"),
        paFolders, &UnwatchedFolder::Folder);
}
