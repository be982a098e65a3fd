#pragma once

#include <QString>

#include <string>
#include <vector>

// The texts the window shows outside its boxes: its title, the empty picture area's hint and the
// status bar's notes. The window and its tests take them from here.
namespace WindowText {

// The title alone, with no set shown.
constexpr char Title[] = "Orvanta";
// The status bar's third panel when it has nothing else to tell.
constexpr char FixedPanelText[] = "Orvanta 1.0";
// The path panel's text when the picture area shows the crossed placeholder.
constexpr char NoPictureText[] = "No picture found.";
// What the picture area says while no set is open.
constexpr char EmptyHint[] = "Open files, or drop recordings or a folder here.";

// The picture area's context menu entry that brings back the latest delete; its key stands beside
// it.
constexpr char UndoMenuText[] = "Undo delete or move";
// The status bar's third panel while a delete waits: one set by name, or how many.
QString DeletedSet(const QString &paSetName);
QString DeletedSets(int paCount);

// The status bar's path panel while more than a few files are being deleted: "Deleting 1,234 of
// 25,000 files…".
QString DeletingFiles(quint64 paHandled, quint64 paTotal);
// The status bar's path panel while closing waits for the files being deleted.
constexpr char ClosingNote[] = "Closing once the files being deleted are gone\u2026";

// The file-name part of a set's prefix, as people read it.
QString SetName(const std::u16string &paPrefix);
// The set's name and place: "cam1_1216 — 12 of 311".
QString PlaceFor(const QString &paSetName, int paPosition, int paCount);
// The title while set paPosition (from 1) of paCount is shown, paSeen of them seen (none: not
// said): "cam1_1216 — 12 of 311 — 207 seen — Orvanta".
QString TitleFor(const QString &paSetName, int paPosition, int paCount, int paSeen);
// The title while a find holds, paSeen of those found seen: "cam1_1216 — 3 of 41 found — 311 —
// 12 seen — Orvanta".
QString TitleFound(const QString &paSetName, int paPosition, int paFound, int paCount, int paSeen);
// The status bar's note when the named folders held no recording.
QString NoRecordingsIn(const std::vector<std::u16string> &paFolders);

} // namespace WindowText
