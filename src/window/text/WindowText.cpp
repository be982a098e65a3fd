/*
 * Puts together the title, the status bar notes and the place of a set in the ring from values the
 * caller has already worked out. The functions hold no state; both titles share SeenPart, and
 * TitleFor builds on PlaceFor so that the two agree on how a place is written.
 */
#include "WindowText.h"

#include "FileNames.h"

#include <QLocale>

QString WindowText::SetName(const std::u16string &paPrefix) {
    const QString shown = DisplayPath(paPrefix);
    // Without a slash lastIndexOf gives -1, so mid starts at 0 and the whole prefix is the name.
    return shown.mid(shown.lastIndexOf(u'/') + 1);
}

namespace {
// The title's count of the seen sets; nothing seen yet says nothing.
QString SeenPart(int paSeen) {
    // The part brings its own trailing dash, so leaving it out leaves no doubled separator in the
    // title.
    return paSeen > 0 ? QStringLiteral("%1 seen \u2014 ").arg(paSeen) : QString();
}
} // namespace

QString WindowText::TitleFound(const QString &paSetName, int paPosition, int paFound, int paCount,
                               int paSeen) {
    return QStringLiteral("%1 \u2014 %2 of %3 found \u2014 %4 \u2014 %5%6")
        .arg(paSetName)
        .arg(paPosition)
        .arg(paFound)
        .arg(paCount)
        .arg(SeenPart(paSeen), QLatin1String(Title));
}

QString WindowText::PlaceFor(const QString &paSetName, int paPosition, int paCount) {
    return QStringLiteral("%1 \u2014 %2 of %3").arg(paSetName).arg(paPosition).arg(paCount);
}

QString WindowText::TitleFor(const QString &paSetName, int paPosition, int paCount, int paSeen) {
    // With position 12, count 311 and none seen, %2 is empty and the title follows "12 of 311"
    // after one dash.
    return QStringLiteral("%1 \u2014 %2%3")
        .arg(PlaceFor(paSetName, paPosition, paCount), SeenPart(paSeen), QLatin1String(Title));
}

QString WindowText::DeletedSet(const QString &paSetName) {
    return QStringLiteral("Deleted %1 \u00b7 Ctrl+Z").arg(paSetName);
}

QString WindowText::DeletedSets(int paCount) {
    return QStringLiteral("Deleted %1 sets \u00b7 Ctrl+Z").arg(paCount);
}

QString WindowText::NoRecordingsIn(const std::vector<std::u16string> &paFolders) {
    QString folders;
    // The separator depends on the text so far, so none stands before the first folder.
    for (const std::u16string &folder : paFolders)
        folders += (folders.isEmpty() ? QString() : QStringLiteral(", ")) + DisplayPath(folder);
    return QStringLiteral("No recordings in %1").arg(folders);
}

QString WindowText::DeletingFiles(quint64 paHandled, quint64 paTotal) {
    // Grouped as the rest of the window's English is written, whatever the system's locale.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The numbers go in as strings already grouped; arg given a plain number would write 25000
    // without its comma.
    return QStringLiteral("Deleting %1 of %2 files\u2026")
        .arg(english.toString(paHandled), english.toString(paTotal));
}
