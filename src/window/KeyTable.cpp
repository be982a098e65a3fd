#include "KeyTable.h"

#include <QAction>

#include <algorithm>

namespace KeyTable {
namespace {
// The property that names an action's command, for the tests that hold the window to the table.
const char *const CommandProperty = "keyCommand";

// The parts of --help: the views a reviewer meets, in the order met. Z held is the single view's.
struct HelpPart {
    View Of;
    const char *Title;
};
constexpr HelpPart HelpParts[] = {{SingleView, "In the single view (also while Z is held):"},
                                  {Overview, "In the overview:"},
                                  {Storyboard, "In the storyboard:"},
                                  {Clip, "While a clip plays or is paused:"}};
} // namespace

QList<QKeySequence> KeysOf(Command paCommand) {
    QList<QKeySequence> keys;
    for (const Row &row : Rows)
        if (row.Id == paCommand && !keys.contains(QKeySequence(row.Key)))
            keys.append(QKeySequence(row.Key));
    return keys;
}

void GiveKeys(QAction &paAction, Command paCommand) {
    paAction.setShortcuts(KeysOf(paCommand));
    paAction.setShortcutContext(Qt::WindowShortcut);
    // A held Del deletes once, in every view: the key's repeats are no presses.
    paAction.setAutoRepeat(paCommand != Command::Delete);
    paAction.setProperty(CommandProperty, static_cast<int>(paCommand));
}

int CommandOf(const QAction &paAction) {
    const QVariant command = paAction.property(CommandProperty);
    return command.isValid() ? command.toInt() : -1;
}

QString KeyName(QKeyCombination paKey) {
    QString name = QKeySequence(paKey).toString(QKeySequence::PortableText);
    name.replace(QLatin1String("PgDown"), QLatin1String("Page Down"));
    name.replace(QLatin1String("PgUp"), QLatin1String("Page Up"));
    return name;
}

QString HelpText() {
    // Rows of one command with the same words next to each other share a line.
    struct Line {
        QString Keys;
        QString Help;
    };
    QString text;
    for (const HelpPart &part : HelpParts) {
        QList<Line> lines;
        const Row *previous = nullptr;
        for (const Row &row : Rows) {
            if (!(row.Views & part.Of))
                continue;
            if (previous != nullptr && previous->Id == row.Id &&
                qstrcmp(previous->Help, row.Help) == 0)
                lines.last().Keys += QLatin1String(", ") + KeyName(row.Key);
            else
                lines.append({KeyName(row.Key), QString::fromUtf8(row.Help)});
            previous = &row;
        }
        qsizetype width = 0;
        for (const Line &line : lines)
            width = std::max(width, line.Keys.size());
        text += QLatin1String(" ") + QLatin1String(part.Title) + u'\n';
        for (const Line &line : lines)
            text += QLatin1String("  ") + line.Keys.leftJustified(width + 2) + line.Help + u'\n';
    }
    return text;
}

} // namespace KeyTable
