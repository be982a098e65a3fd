#pragma once

#include "ClipDevice.h"
#include "FileDeletion.h"
#include "FolderWatcher.h"
#include "GroupCollection.h"
#include "NamedPaths.h"
#include "SetMover.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// Every text the window shows in an error box is made here.

// The title of error boxes: the application's title, the executable's name.
QString ErrorBoxTitle();
// A failure's message as the error box shows it: a full stop is added when the last character's
// code is above that of the full stop (a letter or a digit, for instance).
QString ErrorBoxText(const QString &paMessage);
// How many sets and files a question's deletion means: "3 sets, 7 files", "1 set, 1 file".
QString SetsAndFilesText(int paSets, int paFiles);

// How many incomplete sets the question after opening lists by name before it counts the rest.
inline constexpr int IncompleteSetsNamed = 20;
// What the question after opening would delete: how many (SetsAndFilesText), and which, one line
// for each of the first IncompleteSetsNamed incomplete sets in ring order that are not kept, saying
// what it lacks and what Yes deletes of it, then how many more there are.
struct IncompleteSetsTexts {
    QString Count;
    QString Sets;
};
IncompleteSetsTexts IncompleteSetsText(const GroupCollection &paGroups);
// The report of a clip that was stopped because it showed nothing new for too long.
QString StalledClipText(const QString &paClip);
// The report of the clip paClip that failed for paFailure, naming it.
QString ClipFailureText(const QString &paClip, const ClipFailure &paFailure);
// The report of files that were to be deleted with their sets but are still on disk.
// Each path is followed by the system's reason.
QString UndeletedFilesText(const std::vector<UndeletedFile> &paFiles);
// The report of files that did not move with their sets into the folder (paBack: back out of
// it), each with its reason; a set moves whole or stays whole.
QString UnmovedFilesText(const std::vector<UnmovedFile> &paFiles, bool paBack);
// The report of chosen files whose names Qt could not decode and that match no single file.
QString UnresolvedNamesText(const QStringList &paNames);
// The report of paths named on the command line or dropped that are not opened, each with its
// reason.
QString RefusedPathsText(const std::vector<RefusedPath> &paRefused);
// One refused path with its reason, as the box lists it and standard error repeats it.
QString RefusedPathLine(const RefusedPath &paRefused);
// Requires: paFiles not empty. The report of opened files that no set holds because a later file
// of their set's kind took their place: how many, then the first PassedOverNamed of them, each
// with the file that took its place.
QString PassedOverText(const std::vector<PassedOverFile> &paFiles);
// The report of named folders whose sets are open but whose new files will not be seen, each with
// its reason.
QString UnwatchedFoldersText(const std::vector<UnwatchedFolder> &paFolders);
