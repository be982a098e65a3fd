// Delete takes sets out at once but leaves their files for a grace: Ctrl+Z brings them back where
// they stood, and whatever ends the session first carries the deletes out.
#include "ExitSignals.h"
#include "Image.h"
#include "PendingDeletes.h"
#include "StatusBar.h"
#include "WindowTestSupport.h"
#include "WindowText.h"

#include <QAction>

#include <csignal>
#include <functional>

namespace {
// Long enough that no test meets it by waiting; the tests of its end shorten it.
constexpr std::chrono::hours LongGrace{1};
constexpr int DeletionDeadlineMs = 10000;

QMap<QString, QByteArray> Contents(const RecordingFolder &paFolder) {
    QMap<QString, QByteArray> contents;
    for (const QString &name : paFolder.Listing()) {
        QFile file(paFolder.Path(name));
        if (file.open(QIODevice::ReadOnly))
            contents.insert(name, file.readAll());
    }
    return contents;
}
} // namespace

class UndoDeleteTest;
// What ends a session with a delete waiting.
using Ending = std::function<void(UndoDeleteTest &)>;
Q_DECLARE_METATYPE(Ending)

class UndoDeleteTest : public WindowTestBase {
    Q_OBJECT

private:
    void Key(int paKey, Qt::KeyboardModifiers paModifiers = Qt::NoModifier) {
        QTest::keyClick(fForm, static_cast<Qt::Key>(paKey), paModifiers);
    }
    void Undo() { Key(Qt::Key_Z, Qt::ControlModifier); }
    QString ThirdPanel() const { return fForm->StatusBar1->PanelText(2); }
    QString Shown() const { return fForm->StatusBar1->PanelText(1); }
    // Sets cam_a … of one colour each, opened from the folder, which is then watched.
    void OpenSets(int paCount) {
        for (int index = 0; index < paCount; ++index)
            fFolder->CompleteSet(QStringLiteral("cam_%1_1200").arg(QChar('a' + index)),
                                 QColor::fromHsv(index * 360 / paCount, 200, 200));
        fForm->OpenNamedPaths({fFolder->Root()}, fFolder->Root());
        QCOMPARE(fForm->ListOfGroups->GetCount(), paCount);
    }
    static QStringList Names(const QString &paLetters) {
        QStringList names;
        for (const QChar letter : paLetters)
            names << QStringLiteral("cam_%1").arg(letter);
        return names;
    }
    QStringList Ring() const {
        QStringList names;
        for (const QString &prefix : Prefixes(*fForm))
            names << QFileInfo(prefix).fileName();
        return names;
    }
    QStringList FilesOf(QChar paLetter) const {
        QStringList files;
        for (const char *kind : {".avi", ".xml", ".bmp", ".jpg"})
            files << fFolder->Path(QStringLiteral("cam_%1_1200").arg(paLetter) + kind);
        return files;
    }
    bool AllExist(const QStringList &paFiles) const {
        return std::all_of(paFiles.begin(), paFiles.end(),
                           [](const QString &paFile) { return QFile::exists(paFile); });
    }
    bool NoneExists(const QStringList &paFiles) const {
        return std::none_of(paFiles.begin(), paFiles.end(),
                            [](const QString &paFile) { return QFile::exists(paFile); });
    }

private slots:
    void init() {
        OpenWindow();
        fForm->Pending->Grace = LongGrace;
    }
    void cleanup() { CloseWindow(); }

    // Del moves on at once and leaves every file; Ctrl+Z puts the set back in its place, shown,
    // its files untouched, and the status bar and the menu entry follow.
    void undoBringsTheSetBackWhereItStood() {
        OpenSets(3);
        const auto before = Contents(*fFolder);
        QCOMPARE(ThirdPanel(), QString(WindowText::FixedPanelText));
        QVERIFY(!fForm->UndoDelete->isEnabled());
        Key(Qt::Key_PageDown);
        Key(Qt::Key_Delete);
        QCOMPARE(Ring(), Names("ac"));
        QCOMPARE(Shown(), FilesOf('c').last());
        QCOMPARE(ThirdPanel(), QString("Deleted cam_b \u00b7 Ctrl+Z"));
        QVERIFY(fForm->UndoDelete->isEnabled());
        QVERIFY(fForm->Image1->actions().contains(fForm->UndoDelete));

        Undo();
        QCOMPARE(Ring(), Names("abc"));
        QCOMPARE(Shown(), FilesOf('b').last());
        QCOMPARE(fForm->windowTitle(), WindowText::TitleFor("cam_b", 2, 3, 0));
        QCOMPARE(ThirdPanel(), QString(WindowText::FixedPanelText));
        QVERIFY(!fForm->UndoDelete->isEnabled());
        QCOMPARE(Contents(*fFolder), before);
        // Nothing waits: Ctrl+Z does nothing.
        Undo();
        QCOMPARE(Ring(), Names("abc"));
    }

    // Each Ctrl+Z brings back the delete before the one it brought back.
    void deletesComeBackLatestFirst() {
        OpenSets(4);
        Key(Qt::Key_Delete); // a
        Key(Qt::Key_PageDown);
        Key(Qt::Key_Delete); // c
        QCOMPARE(Ring(), Names("bd"));
        QCOMPARE(ThirdPanel(), QString("Deleted cam_c \u00b7 Ctrl+Z"));
        Undo();
        QCOMPARE(Ring(), Names("bcd"));
        QCOMPARE(Shown(), FilesOf('c').last());
        QCOMPARE(ThirdPanel(), QString("Deleted cam_a \u00b7 Ctrl+Z"));
        Undo();
        QCOMPARE(Ring(), Names("abcd"));
        QCOMPARE(Shown(), FilesOf('a').last());
        QVERIFY(AllExist(
            fFolder->Listing().replaceInStrings(QRegularExpression("^"), fFolder->Root() + '/')));
    }

    // In the overview, sets marked on two pages leave together and one Ctrl+Z brings them all
    // back, the cursor on the first.
    void markedSetsAcrossPagesComeBackTogether() {
        OpenSets(20);
        Key(Qt::Key_G);
        Key(Qt::Key_Right);
        Key(Qt::Key_Space);    // cam_b
        Key(Qt::Key_PageDown); // cam_r
        Key(Qt::Key_Space);
        Key(Qt::Key_Right);
        Key(Qt::Key_Space); // cam_s
        fDialogs.QuestionAnswers = {mrYes};
        Key(Qt::Key_Delete);
        QCOMPARE(fForm->ListOfGroups->GetCount(), 17);
        QCOMPARE(ThirdPanel(), QString("Deleted 3 sets \u00b7 Ctrl+Z"));
        Undo();
        QCOMPARE(Ring(), Names("abcdefghijklmnopqrst"));
        QVERIFY(fForm->IsOverviewShown());
        QCOMPARE(fForm->ActiveGroup->Prefix(), fFolder->Path("cam_b").toStdU16String());
        QCOMPARE(ThirdPanel(), QString("0 marked"));
    }

    // Left alone, a delete is carried out once its grace has passed, and touches nothing else.
    void aDeleteLeftAloneIsCarriedOut() {
        OpenSets(3);
        fForm->Pending->Grace = std::chrono::milliseconds(50);
        const QStringList others = FilesOf('a') + FilesOf('c');
        const auto before = Contents(*fFolder);
        Key(Qt::Key_PageDown);
        Key(Qt::Key_Delete);
        QTRY_VERIFY_WITH_TIMEOUT(NoneExists(FilesOf('b')), DeletionDeadlineMs);
        QTRY_COMPARE(ThirdPanel(), QString(WindowText::FixedPanelText));
        QVERIFY(!fForm->UndoDelete->isEnabled());
        Undo();
        QCOMPARE(Ring(), Names("ac"));
        auto after = before;
        for (const QString &file : FilesOf('b'))
            after.remove(QFileInfo(file).fileName());
        QCOMPARE(Contents(*fFolder), after);
        QVERIFY(fDialogs.Errors.isEmpty());
    }

    void endingCarriesOutWaitingDeletes_data() {
        QTest::addColumn<Ending>("ending");
        QTest::newRow("window closed")
            << Ending([](UndoDeleteTest &paTest) { paTest.fForm->close(); });
        QTest::newRow("exit signal") << Ending([](UndoDeleteTest &) {
            CloseWindowsOnExitSignals();
            std::raise(SIGTERM);
        });
        // The folder opened again never shows the deleted set, even while its files still go.
        QTest::newRow("folder opened again") << Ending([](UndoDeleteTest &paTest) {
            paTest.fForm->OpenNamedPaths({paTest.fFolder->Root()}, paTest.fFolder->Root());
            QCOMPARE(paTest.Ring(), Names("ac"));
        });
        QTest::newRow("Open files") << Ending([](UndoDeleteTest &paTest) {
            paTest.fDialogs.OpenAnswers = {paTest.FilesOf('a') + paTest.FilesOf('b')};
            QTest::mouseClick(paTest.fForm->BitBtn4, Qt::LeftButton);
            QCOMPARE(paTest.Ring(), Names("a"));
        });
    }

    void endingCarriesOutWaitingDeletes() {
        QFETCH(Ending, ending);
        OpenSets(3);
        Key(Qt::Key_PageDown);
        Key(Qt::Key_Delete);
        QVERIFY(AllExist(FilesOf('b')));
        ending(*this);
        QTRY_VERIFY_WITH_TIMEOUT(NoneExists(FilesOf('b')), DeletionDeadlineMs);
        QVERIFY(AllExist(FilesOf('a') + FilesOf('c')));
        QVERIFY(fForm->Pending->IsEmpty());
    }

    // Files someone else deletes while their set waits are missing when it comes back; a set
    // left with none stays away.
    void filesDeletedMeanwhileStayAway() {
        OpenSets(3);
        Key(Qt::Key_Delete); // a
        Key(Qt::Key_Delete); // b
        for (const QString &file : FilesOf('b'))
            QVERIFY(QFile::remove(file));
        QVERIFY(QFile::remove(FilesOf('a').last()));
        QTRY_VERIFY_WITH_TIMEOUT(!fForm->Pending->Holds(FilesOf('a').last().toStdU16String()),
                                 ArrivalDeadlineMs);
        QTRY_VERIFY_WITH_TIMEOUT(!fForm->Pending->Holds(FilesOf('b').first().toStdU16String()),
                                 ArrivalDeadlineMs);
        Undo(); // b, with no file left
        QCOMPARE(Ring(), Names("c"));
        Undo(); // a, without its JPEG still
        QCOMPARE(Ring(), Names("ac"));
        QVERIFY(fForm->ActiveGroup->JpgFile().empty());
        QCOMPARE(fForm->ActiveGroup->AviFile(), FilesOf('a').first().toStdU16String());
        QCOMPARE(fForm->StatusBar1->PanelText(0), QString("Set is not complete."));
    }
};

QTEST_MAIN(UndoDeleteTest)
#include "test_undo_delete.moc"
