#pragma once

#include <QLocale>
#include <QString>

// The texts of the verdicts beyond delete, shared by the window and its tests.
namespace VerdictText {

// The status bar's path panel when Delete meets a kept set, which it leaves alone.
inline QString KeptNote(const QString &paSetName) {
    return QStringLiteral("%1 is kept \u00b7 K").arg(paSetName);
}
// The path panel when N finds no set after the shown one that is not seen.
constexpr char AllLaterSeen[] = "Every later set is seen";
// The path panel once sets have moved, naming the folder M moves into.
inline QString Moved(int paSets, const QString &paFolder) {
    return QStringLiteral("Moved %1 %2 into %3 \u00b7 Ctrl+Z")
        .arg(paSets)
        .arg(paSets == 1 ? QStringLiteral("set") : QStringLiteral("sets"), paFolder);
}
// The path panel once the latest move is moved back.
inline QString MovedBack(int paSets) {
    return QStringLiteral("Moved %1 %2 back")
        .arg(paSets)
        .arg(paSets == 1 ? QStringLiteral("set") : QStringLiteral("sets"));
}
// The path panel while more than a few files are being moved: "Moving 1,234 of 5,000 files…".
inline QString MovingFiles(unsigned long long paHandled, unsigned long long paTotal) {
    // Grouped as the rest of the window's English is written, whatever the system's locale.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return QStringLiteral("Moving %1 of %2 files\u2026")
        .arg(english.toString(paHandled), english.toString(paTotal));
}

} // namespace VerdictText
