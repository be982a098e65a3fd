/*
 * Builds the finished English wording for error boxes and for the question about incomplete sets.
 * Failure records go in with their paths and error codes, and one QString comes out, in most
 * reports a heading followed by a line for each item. Paths held as exact UTF-16 pass through
 * DisplayPath on the way, and error numbers become words through ReasonText or strerror. The
 * functions keep no state and can be called in any order; the singular or plural wording follows
 * from the size of the list passed in.
 */
#include "FailureText.h"

#include "ClipControl.h"
#include "FileNames.h"
#include "NamedPath.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

// Left at Qt's default, the application name is the executable's name.
QString ErrorBoxTitle() {
    return QCoreApplication::applicationName();
}

QString ErrorBoxText(const QString &paMessage) {
    // The empty check comes first because back() needs a character. The test is on the code alone:
    // a text ending in a letter or a closing curly quote gets a stop, one ending in ")" (0x29) or
    // "." (0x2E) does not.
    if (!paMessage.isEmpty() && paMessage.back().unicode() > u'.')
        return paMessage + u'.';
    return paMessage;
}

QString SetsAndFilesText(int paSets, int paFiles) {
    // Each arg fills the lowest marker still left, so the calls must stay in the order of the
    // sentence. Only 1 takes the singular: 2 and 1 give "2 sets, 1 file", and 0 gives "0 sets".
    return QStringLiteral("%1 %2, %3 %4")
        .arg(paSets)
        .arg(paSets == 1 ? QStringLiteral("set") : QStringLiteral("sets"))
        .arg(paFiles)
        .arg(paFiles == 1 ? QStringLiteral("file") : QStringLiteral("files"));
}

namespace {
// The kinds as the question names them, indexed as Kinds.
constexpr std::array<const char *, Kinds.size()> KindNames = {"clip", "description", "bitmap still",
                                                              "JPEG still"};

// "clip", "clip and description", "clip, description and JPEG still".
QString KindList(const std::vector<const char *> &paNames) {
    QString text;
    for (std::size_t index = 0; index < paNames.size(); ++index) {
        // The separator goes before a name, so the first has none and the last is joined by " and
        // ". With three names, index 1 gets the comma and index 2 the "and"; an empty list gives
        // an empty text.
        if (index > 0)
            text += index + 1 == paNames.size() ? QStringLiteral(" and ") : QStringLiteral(", ");
        text += QLatin1String(paNames[index]);
    }
    return text;
}

// "/rec/north_0301 lacks its bitmap still; Yes deletes its clip, description and JPEG still".
QString IncompleteSetLine(const tGroup &paSet) {
    std::vector<const char *> lacks;
    std::vector<const char *> has;
    // Each kind lands in exactly one of the two lists, in the order of Kinds. The kind's value
    // indexes KindNames, so a kind added or reordered there must be matched in that array.
    for (const KindInfo &kind : Kinds)
        (paSet.HasFile(kind.Value) ? has : lacks)
            .push_back(KindNames[static_cast<std::size_t>(kind.Value)]);
    QString line = DisplayPath(paSet.Prefix()) + QStringLiteral(" lacks its ") + KindList(lacks);
    // A set with no files at all has nothing for Yes to delete, so its line ends after what it
    // lacks.
    if (!has.empty())
        line += QStringLiteral("; Yes deletes its ") + KindList(has);
    return line;
}
} // namespace

IncompleteSetsTexts IncompleteSetsText(const GroupCollection &paGroups) {
    int sets = 0;
    int files = 0;
    QStringList named;
    const tGroup *head = paGroups.Head();
    // The ring has no end: Succ of the last set is the head again, which is turned into nullptr to
    // stop after one round. An empty ring has no head and skips the loop.
    for (const tGroup *set = head; set != nullptr;
         set = GroupCollection::Succ(set) == head ? nullptr : GroupCollection::Succ(set)) {
        // A kept set is left out of the counts as well as the list, so the figures cover just what
        // Yes would delete.
        if (set->IsComplete() || set->IsKept())
            continue;
        ++sets;
        files += set->FileCount();
        // Past the limit sets are still counted, just no longer named; the difference becomes the
        // closing line.
        if (named.size() < IncompleteSetsNamed)
            named.append(IncompleteSetLine(*set));
    }
    // With 23 incomplete sets and 20 named this is 3, giving "and 3 more sets"; with 20 or fewer
    // it is 0 and no line is added.
    const int more = sets - static_cast<int>(named.size());
    if (more > 0)
        named.append(QStringLiteral("and %1 more %2")
                         .arg(more)
                         .arg(more == 1 ? QStringLiteral("set") : QStringLiteral("sets")));
    return {SetsAndFilesText(sets, files), named.join(u'\n')};
}

QString StalledClipText(const QString &paClip) {
    return QStringLiteral("The clip %1 stopped delivering pictures and was closed").arg(paClip);
}

QString ClipFailureText(const QString &paClip, const ClipFailure &paFailure) {
    // Both markers are filled by one two-argument arg call, which replaces them in a single pass:
    // a "%2" inside a clip's name is not mistaken for the reason's place.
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
    case ClipFault::NotRegular:
        // Here Detail is the whole reason and stands unquoted, unlike the device faults below,
        // where it is set inside a sentence.
        return cannot.arg(paClip, paFailure.Detail);
    case ClipFault::Stalled:
        return StalledClipText(paClip);
    case ClipFault::NoDevice:
        return cannot.arg(
            paClip,
            QStringLiteral("the media device could not be loaded (%1)").arg(paFailure.Detail));
    // Leaves the switch for the general wording below. Without a default label, a compiler that
    // checks enum switches can point out a fault that has no case.
    case ClipFault::Other:
        break;
    }
    return paFailure.Detail.isEmpty()
               ? cannot.arg(paClip, QStringLiteral("the media device failed without saying why"))
               : cannot.arg(
                     paClip,
                     QStringLiteral("the media device says \u201c%1\u201d").arg(paFailure.Detail));
}

namespace {
// Why a file stays, in the system's words or, for a file another took the place of, in ours.
QString ReasonText(int paError) {
    // FileChanged and NotRegularFile travel in the same int as errno values, so they are picked
    // out before strerror is asked. EEXIST is reworded to speak of the folder moved into.
    switch (paError) {
    case FileChanged:
        return QStringLiteral("changed since it was shown");
    case NotRegularFile:
        return QStringLiteral("not a regular file");
    case EEXIST:
        return QStringLiteral("its name is taken in the folder");
    default:
        // strerror answers in the locale's encoding and may reuse its buffer, so the text is
        // decoded into a QString at once.
        return QString::fromLocal8Bit(std::strerror(paError));
    }
}

// The heading, then each path with the system's reason, a line each.
template <class Item>
QString PathsWithReasons(const QString &paHeading, const std::vector<Item> &paItems,
                         std::u16string Item::*paPath) {
    // The member pointer says which field holds the path, so one template serves files and folders
    // alike; an Item also needs an Error that ReasonText understands. An empty list leaves the
    // heading alone.
    QString text = paHeading;
    for (const Item &item : paItems)
        text += u'\n' + DisplayPath(item.*paPath) + QStringLiteral(": ") + ReasonText(item.Error);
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

QString UnmovedFilesText(const std::vector<UnmovedFile> &paFiles, bool paBack) {
    const bool one = paFiles.size() == 1;
    QString heading = paBack ? (one ? QStringLiteral("This file could not be moved back:")
                                    : QStringLiteral("These files could not be moved back:"))
                             : (one ? QStringLiteral("This file could not be moved:")
                                    : QStringLiteral("These files could not be moved:"));
    return PathsWithReasons(heading, paFiles, &UnmovedFile::Path);
}

QString UnresolvedNamesText(const QStringList &paNames) {
    QString text = paNames.size() == 1
                       ? QStringLiteral("This file could not be opened: its name is not valid "
                                        "UTF-8 and matches no single file on disk:")
                       : QStringLiteral("These files could not be opened: their names are not "
                                        "valid UTF-8 and match no single file on disk:");
    // These names are already QStrings as Qt decoded them, so they are listed without DisplayPath.
    for (const QString &name : paNames)
        text += u'\n' + name;
    return text;
}

QString RefusedPathsText(const std::vector<RefusedPath> &paRefused) {
    QString text = paRefused.size() == 1 ? QStringLiteral("This could not be opened:")
                                         : QStringLiteral("These could not be opened:");
    for (const RefusedPath &refused : paRefused)
        text += u'\n' + RefusedPathLine(refused);
    return text;
}

QString RefusedPathLine(const RefusedPath &paRefused) {
    // Error 0 means that no system call failed, so strerror would have nothing fitting to say; the
    // fixed text is used instead.
    return paRefused.Name + QStringLiteral(": ") +
           (paRefused.Error == 0 ? QString::fromLatin1(NeitherFileNorFolder)
                                 : QString::fromLocal8Bit(std::strerror(paRefused.Error)));
}

QString PassedOverText(const std::vector<PassedOverFile> &paFiles) {
    const std::size_t count = paFiles.size();
    // The arg call binds to the long literal before the + joins the ending, so the count is filled
    // in there and the ending fills its own %1. The limit is mentioned only when files are left
    // out: exactly PassedOverNamed files end in a plain colon.
    QString text =
        count == 1
            ? QStringLiteral("This file is in no set, so it is not shown and Delete leaves it "
                             "on disk: a later file of its prefix and kind took its place:")
            : QStringLiteral("These %1 files are in no set, so they are not shown and Delete "
                             "leaves them on disk: a later file of its prefix and kind took the "
                             "place of each")
                      .arg(count) +
                  (count > PassedOverNamed ? QStringLiteral(". The first %1:").arg(PassedOverNamed)
                                           : QStringLiteral(":"));
    const std::size_t named = std::min(count, PassedOverNamed);
    for (std::size_t index = 0; index < named; ++index)
        text += u'\n' + DisplayPath(paFiles[index].Path) + QStringLiteral(": replaced by ") +
                DisplayPath(paFiles[index].Replacement);
    return text;
}

QString UnwatchedFoldersText(const std::vector<UnwatchedFolder> &paFolders) {
    return PathsWithReasons(
        paFolders.size() == 1
            ? QStringLiteral("This folder is open but not watched for new files:")
            : QStringLiteral("These folders are open but not watched for new files:"),
        paFolders, &UnwatchedFolder::Folder);
}
