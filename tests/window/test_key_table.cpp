// The key table against what the reviewer reads and what the window does: the user guide's key
// tables and the manual page's key list name every key of the table in the views where it works
// and no other, the README's main keys are the table's, and in each view the window's key actions
// that are enabled are those of the table's rows for that view.
#include "ClipKeys.h"
#include "KeyTable.h"
#include "LookCloser.h"
#include "PictureKeys.h"
#include "PlayedClip.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QFile>
#include <QRegularExpression>

#include <map>
#include <set>
#include <utility>

namespace {
// The documents that list the keys.
const char *const UserGuidePath = ORVANTA_SOURCE_DIR "/docs/user-guide.md";
const char *const ManualPagePath = ORVANTA_SOURCE_DIR "/docs/man/orvanta.1.in";
// The README lists the main keys only.
const char *const ReadmePath = ORVANTA_SOURCE_DIR "/README.md";

using KeyTable::View;
// The views the documents give a list of keys each. Z held is the single view's: its keys are
// listed with it.
constexpr View DocumentedViews[] = {KeyTable::SingleView, KeyTable::Overview, KeyTable::Storyboard,
                                    KeyTable::Clip};

// Key names by view: what a document lists, or what the table holds.
using KeysByView = std::map<unsigned, std::set<QString>>;

KeysByView TableKeys() {
    KeysByView keys;
    for (const KeyTable::Row &row : KeyTable::Rows)
        for (const View view : DocumentedViews)
            if (row.Views & view)
                keys[view].insert(KeyTable::KeyName(row.Key));
    return keys;
}

QString ViewName(unsigned paView) {
    switch (paView) {
    case KeyTable::SingleView:
        return QStringLiteral("single view");
    case KeyTable::Overview:
        return QStringLiteral("overview");
    case KeyTable::Storyboard:
        return QStringLiteral("storyboard");
    case KeyTable::Clip:
        return QStringLiteral("clip");
    default:
        return QStringLiteral("view %1").arg(paView);
    }
}

// Effects: the keys a document names in paText, a list of keys and gestures, added to
// paKeys[paView]; "arrows" are the four, "Z held" is Z, and the mouse's gestures are no keys.
void AddNamedKeys(KeysByView &paKeys, unsigned paView, QString paText) {
    static const QRegularExpression separator(QStringLiteral("\\s*(, | / )\\s*"));
    for (QString name : paText.split(separator, Qt::SkipEmptyParts)) {
        name = name.remove(u'`').trimmed();
        if (name.contains(QLatin1String("click")) || name.contains(QLatin1String("button")))
            continue;
        if (name.endsWith(QLatin1String(" held")))
            name.chop(5);
        if (name == QLatin1String("arrows")) {
            for (const char *arrow : {"Left", "Right", "Up", "Down"})
                paKeys[paView].insert(QLatin1String(arrow));
            continue;
        }
        paKeys[paView].insert(name);
    }
}

// The views of a "when" cell of the guide's clip table.
unsigned ViewsOfWhen(const QString &paWhen) {
    unsigned views = 0;
    if (paWhen.contains(QLatin1String("single view")))
        views |= KeyTable::SingleView;
    if (paWhen.contains(QLatin1String("paused")))
        views |= KeyTable::Clip;
    return views;
}

// The cells of a markdown table's line.
QStringList Cells(const QString &paLine) {
    QStringList cells = paLine.trimmed().split(u'|');
    cells = cells.mid(1, cells.size() - 2);
    for (QString &cell : cells)
        cell = cell.trimmed();
    return cells;
}

// The guide's key tables: those whose first column is the key. The line before a table says its
// view, or a "when" column does for each key; the first under the heading Keys is the single
// view's. Returns false, with paFault, for a table whose view is not known.
bool ReadGuide(const QString &paText, KeysByView &paKeys, QString &paFault) {
    const QStringList lines = paText.split(u'\n');
    QString heading;    // the last heading
    QString before;     // the last line that was not part of a table
    bool first = false; // the next key table is the first under the heading
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString &line = lines.at(index);
        if (!line.startsWith(u'|')) {
            if (!line.trimmed().isEmpty())
                before = line.trimmed();
            if (line.startsWith(u'#')) {
                heading = line;
                first = true;
            }
            continue;
        }
        const QStringList header = Cells(line);
        if (!header.value(0).startsWith(QLatin1String("key"))) {
            while (index + 1 < lines.size() && lines.at(index + 1).startsWith(u'|'))
                ++index;
            continue;
        }
        const qsizetype when = header.indexOf(QStringLiteral("when"));
        unsigned view = 0;
        if (std::exchange(first, false) &&
            (heading == QLatin1String("## Keys") || heading == QLatin1String("## Main keys")))
            view = KeyTable::SingleView;
        else if (before == QLatin1String("In the overview:"))
            view = KeyTable::Overview;
        else if (before == QLatin1String("In the storyboard:"))
            view = KeyTable::Storyboard;
        if (view == 0 && when < 0) {
            paFault = QStringLiteral("a key table of no known view, after: ") + before;
            return false;
        }
        for (index += 2; index < lines.size() && lines.at(index).startsWith(u'|'); ++index) {
            const QStringList cells = Cells(lines.at(index));
            const unsigned views = when < 0 ? view : ViewsOfWhen(cells.value(when));
            if (views == 0) {
                paFault = QStringLiteral("a key of no known view: ") + lines.at(index);
                return false;
            }
            for (const View documented : DocumentedViews)
                if (views & documented)
                    AddNamedKeys(paKeys, documented, cells.value(0));
        }
        --index;
    }
    return true;
}

// The bold words of a roff line of .B or .BR: .B sets its whole argument in bold, .BR its odd
// arguments, between roman ones.
QStringList BoldWords(const QString &paLine) {
    QString line = paLine;
    line.remove(QLatin1String("\\&"));
    line.replace(QLatin1String("\\-"), QLatin1String("-"));
    if (line.startsWith(QLatin1String(".B "))) {
        QString text = line.mid(3).trimmed();
        if (text.size() > 1 && text.startsWith(u'"') && text.endsWith(u'"'))
            text = text.mid(1, text.size() - 2);
        return {text};
    }
    QStringList arguments;
    static const QRegularExpression argument(QStringLiteral("\"([^\"]*)\"|(\\S+)"));
    auto matches = argument.globalMatch(line.mid(4));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        arguments.append(match.captured(1).isNull() ? match.captured(2) : match.captured(1));
    }
    QStringList bold;
    for (qsizetype index = 0; index < arguments.size(); index += 2)
        bold.append(arguments.at(index));
    return bold;
}

// The manual page's KEYS section: its tagged paragraphs name the single view's keys, those of
// its subsections the overview's, the storyboard's and the clip's. Returns false, with paFault,
// for a subsection of no known view.
bool ReadManualPage(const QString &paText, KeysByView &paKeys, QString &paFault) {
    const QStringList lines = paText.split(u'\n');
    unsigned view = 0;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString &line = lines.at(index);
        if (line.startsWith(QLatin1String(".SH "))) {
            view = line == QLatin1String(".SH KEYS") ? unsigned(KeyTable::SingleView) : 0u;
        } else if (view != 0 && line.startsWith(QLatin1String(".SS "))) {
            const QString title = line.mid(4);
            const std::pair<const char *, View> subsections[] = {
                {"In the overview", KeyTable::Overview},
                {"In the storyboard", KeyTable::Storyboard},
                {"Clips", KeyTable::Clip}};
            view = 0;
            for (const auto &[name, of] : subsections)
                if (title == QLatin1String(name))
                    view = of;
            if (view == 0) {
                paFault = QStringLiteral("a key list of no known view: ") + title;
                return false;
            }
        } else if (view != 0 && line == QLatin1String(".TP") && index + 1 < lines.size()) {
            const QString tag = lines.at(++index);
            if (!tag.startsWith(QLatin1String(".B ")) && !tag.startsWith(QLatin1String(".BR "))) {
                paFault = QStringLiteral("a key not in bold: ") + tag;
                return false;
            }
            for (const QString &word : BoldWords(tag))
                AddNamedKeys(paKeys, view, word);
        }
    }
    return true;
}

QString ReadAll(const char *paPath) {
    QFile file(QString::fromUtf8(paPath));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// What paDocument lists beyond the table, and unless paSome what of the table it lacks, view by
// view; empty when they agree.
QString Differences(const KeysByView &paDocument, bool paSome = false) {
    const KeysByView table = TableKeys();
    QStringList differences;
    for (const View view : DocumentedViews) {
        const std::set<QString> &listed =
            paDocument.count(view) ? paDocument.at(view) : std::set<QString>();
        const std::set<QString> &held = table.at(view);
        for (const QString &key : held)
            if (!paSome && !listed.count(key))
                differences << QStringLiteral("%1 lacks %2").arg(ViewName(view), key);
        for (const QString &key : listed)
            if (!held.count(key))
                differences << QStringLiteral("%1 lists %2, which the table lacks")
                                   .arg(ViewName(view), key);
    }
    return differences.join(QLatin1String("; "));
}
} // namespace

class KeyTableTest : public WindowTestBase {
    Q_OBJECT

private:
    // The commands with an action, each with the views of its rows.
    static std::map<int, unsigned> CommandViews() {
        std::map<int, unsigned> views;
        for (const KeyTable::Row &row : KeyTable::Rows)
            if (row.Id != KeyTable::Command::LookCloser)
                views[static_cast<int>(row.Id)] |= row.Views;
        return views;
    }
    // The window's key actions by command.
    std::multimap<int, QAction *> KeyActions() const {
        std::multimap<int, QAction *> actions;
        for (QAction *action : fForm->findChildren<QAction *>())
            if (KeyTable::CommandOf(*action) >= 0)
                actions.emplace(KeyTable::CommandOf(*action), action);
        return actions;
    }
    // The commands whose actions are enabled, as a list of names for a readable failure.
    QStringList Enabled() const {
        QStringList enabled;
        for (const auto &[command, action] : KeyActions())
            if (action->isEnabled())
                enabled << KeyTable::KeyName(KeyTable::KeyOf(KeyTable::Command(command))) +
                               QStringLiteral("#%1").arg(command);
        enabled.sort();
        return enabled;
    }
    QStringList Expected(unsigned paView) const {
        QStringList expected;
        for (const auto &[command, views] : CommandViews())
            if (views & paView)
                expected << KeyTable::KeyName(KeyTable::KeyOf(KeyTable::Command(command))) +
                                QStringLiteral("#%1").arg(command);
        expected.sort();
        return expected;
    }
    void Press(QKeyCombination paKey) {
        QTest::keyClick(fForm, paKey.key(), paKey.keyboardModifiers());
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    // A key works in each view for one thing at most: two enabled actions on one key would both
    // be refused as ambiguous.
    void noKeyDoesTwoThingsInOneView() {
        for (const KeyTable::Row &first : KeyTable::Rows)
            for (const KeyTable::Row &second : KeyTable::Rows)
                if (&first != &second && first.Key == second.Key)
                    QVERIFY2(!(first.Views & second.Views),
                             qPrintable(KeyTable::KeyName(first.Key)));
    }

    void documentsListTheTablesKeys_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("manualPage");
        QTest::addColumn<bool>("some");
        QTest::newRow("user guide") << QString(UserGuidePath) << false << false;
        QTest::newRow("manual page") << QString(ManualPagePath) << true << false;
        QTest::newRow("README") << QString(ReadmePath) << false << true;
    }
    void documentsListTheTablesKeys() {
        QFETCH(QString, path);
        QFETCH(bool, manualPage);
        QFETCH(bool, some);
        const QString text = ReadAll(qPrintable(path));
        QVERIFY2(!text.isEmpty(), qPrintable(path));
        KeysByView listed;
        QString fault;
        QVERIFY2(manualPage ? ReadManualPage(text, listed, fault) : ReadGuide(text, listed, fault),
                 qPrintable(fault));
        const QString differences = Differences(listed, some);
        QVERIFY2(differences.isEmpty(), qPrintable(differences));
    }

    // The reading itself tells a missing key, a key too many and a view in the wrong place.
    void readingTellsWhatDisagrees() {
        QString fault;
        KeysByView guide;
        QVERIFY(ReadGuide(ReadAll(UserGuidePath), guide, fault));
        guide[KeyTable::Overview].erase(QStringLiteral("Ctrl+A"));
        guide[KeyTable::Clip].insert(QStringLiteral("Q"));
        QCOMPARE(Differences(guide),
                 QStringLiteral("overview lacks Ctrl+A; clip lists Q, which the "
                                "table lacks"));
        KeysByView page;
        QVERIFY(!ReadManualPage(".SH KEYS\n.TP\n.B G\nOverview.\n.SS Elsewhere\n", page, fault));
        QCOMPARE(fault, QStringLiteral("a key list of no known view: Elsewhere"));
        page.clear();
        QVERIFY(ReadManualPage(".SH KEYS\n.TP\n.BR , \" \" .\nSteps.\n.TP\n.BR \"Page Down\" "
                               "\", \" Home\nWalks.\n.SH EXIT STATUS\n.TP\n.B 0\nDone.\n",
                               page, fault));
        QCOMPARE(page[KeyTable::SingleView], (std::set<QString>{",", ".", "Page Down", "Home"}));
        KeysByView table;
        QVERIFY(
            !ReadGuide("## Other\n\nElsewhere:\n\n| key | command |\n| --- | --- |\n| G | x |\n",
                       table, fault));
        QCOMPARE(fault, QStringLiteral("a key table of no known view, after: Elsewhere:"));
    }

    // Every command but the held Z has one action, on the table's keys; only Del does not repeat.
    void everyCommandHasOneActionOnItsKeys() {
        const std::multimap<int, QAction *> actions = KeyActions();
        for (const auto &[command, views] : CommandViews()) {
            const KeyTable::Command id{command};
            const QString name = KeyTable::KeyName(KeyTable::KeyOf(id));
            QCOMPARE(actions.count(command), std::size_t(1));
            const QAction *action = actions.find(command)->second;
            QVERIFY2(action->shortcuts() == KeyTable::KeysOf(id), qPrintable(name));
            QCOMPARE(action->shortcutContext(), Qt::WindowShortcut);
            QCOMPARE(action->autoRepeat(), id != KeyTable::Command::Delete);
        }
        QCOMPARE(actions.count(static_cast<int>(KeyTable::Command::LookCloser)), std::size_t(0));
        // No action of a command the table has no key for.
        for (const auto &[command, action] : actions)
            QVERIFY2(CommandViews().count(command), qPrintable(QString::number(command)));
    }

    // In each view, the actions enabled are those of the table's rows for that view: the walk has
    // room both ways and a delete waits, so no other rule holds a key back.
    void eachViewEnablesTheTablesKeys() {
        QStringList files;
        for (int set = 0; set < 6; ++set)
            files << fFolder->CompleteSet(QStringLiteral("cam_%1_1200").arg(set),
                                          QColor::fromHsv(set * 50, 255, 255));
        const QString clip = files.at(3 * 4);
        QVERIFY(clip.endsWith(".avi"));
        QFile::remove(clip);
        QVERIFY(QFile::copy(ORVANTA_FIXTURES_DIR "/clips/long_mjpeg.avi", clip));
        fDialogs.OpenAnswers = {files};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        fForm->NextGroup->trigger();
        fForm->DelGroup->trigger();
        // The second set deleted, the third of the five left is shown, with the clip.
        fForm->NextGroup->trigger();
        QVERIFY(fForm->ActiveGroup->HasFile(Kind::Avi));
        QVERIFY(!fForm->IsStillPending());
        QCOMPARE(Enabled().join(u' '), Expected(KeyTable::SingleView).join(u' '));

        QTest::keyPress(fForm, PictureKeys::LookCloser);
        QVERIFY(fForm->Closer->IsLookingCloser());
        QCOMPARE(Enabled().join(u' '), Expected(KeyTable::LookingCloser).join(u' '));
        QTest::keyRelease(fForm, PictureKeys::LookCloser);
        QVERIFY(!fForm->Closer->IsLookingCloser());

        Press(KeyTable::KeyOf(KeyTable::Command::ToggleOverview));
        QVERIFY(fForm->IsOverviewShown());
        QCOMPARE(Enabled().join(u' '), Expected(KeyTable::Overview).join(u' '));
        // The storyboard over the overview, and over the single view.
        for (int over = 0; over < 2; ++over) {
            Press(PictureKeys::Storyboard);
            QVERIFY(fForm->IsStoryboardShown());
            QCOMPARE(Enabled().join(u' '), Expected(KeyTable::Storyboard).join(u' '));
            Press(PictureKeys::Storyboard);
            QVERIFY(!fForm->IsStoryboardShown());
            if (over == 0) {
                Press(KeyTable::KeyOf(KeyTable::Command::ToggleOverview));
                QVERIFY(!fForm->IsOverviewShown());
            }
        }

        Press(ClipKeys::Play);
        QTRY_VERIFY2_WITH_TIMEOUT(fForm->Clip->Mode() == TMPModes::mpPlaying,
                                  qPrintable(fDialogs.Errors.join(u'\n')), 20000);
        QCOMPARE(Enabled().join(u' '), Expected(KeyTable::Clip).join(u' '));
        Press(ClipKeys::Pause);
        QCOMPARE(fForm->Clip->Mode(), TMPModes::mpPaused);
        QCOMPARE(Enabled().join(u' '), Expected(KeyTable::Clip).join(u' '));
        Press(ClipKeys::Stop);
        QVERIFY(!fForm->Clip->IsOpen());
    }
};

QTEST_MAIN(KeyTableTest)
#include "test_key_table.moc"
