// Page Down, Page Up, Home and End walk the sets window-wide while their actions are enabled; the
// still choice keeps its arrow keys; every button's tooltip names its key; a held key steps
// without waiting for stills, until a command comes between.
#include "Notebook.h"
#include "PictureArea.h"
#include "PictureKeys.h"
#include "RadioGroup.h"
#include "StatusBar.h"
#include "StillLoader.h"
#include "TForm1.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QRadioButton>
#include <QSignalSpy>

#include <memory>
#include <vector>

namespace {
// In the table of states: the key's action is disabled there, so nothing runs and nothing moves.
const int Off = -2;

// The window states the keys are tried in: how many sets, which one is shown, whether a clip
// plays.
enum class State { NoSet, OnlySet, First, Middle, Last, Playing };
// Where the keyboard focus is when the key is pressed.
enum class Focus { OpenFiles, StillChoice };
} // namespace

Q_DECLARE_METATYPE(State)
Q_DECLARE_METATYPE(Focus)

class WalkingKeysTest : public WindowTestBase {
    Q_OBJECT

private:
    // Opens three sets (one when paOnly); the first holds a real clip.
    void OpenSets(bool paOnly) {
        QStringList files = fFolder->CompleteSet("cam_1_2", Qt::red);
        QFile::remove(files.first());
        QVERIFY(QFile::copy(ORVANTA_FIXTURES_DIR "/clips/mjpeg.avi", files.first()));
        if (!paOnly)
            files << fFolder->CompleteSet("cam_2_2", Qt::green)
                  << fFolder->CompleteSet("cam_3_2", Qt::blue);
        fDialogs.OpenAnswers = {files};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
    }
    void Reach(State paState) {
        switch (paState) {
        case State::NoSet:
            break;
        case State::OnlySet:
            OpenSets(true);
            break;
        case State::Last:
            OpenSets(false);
            QTest::mouseClick(fForm->BitBtn6, Qt::LeftButton);
            break;
        case State::Middle:
            OpenSets(false);
            QTest::mouseClick(fForm->BitBtn1, Qt::LeftButton);
            break;
        case State::First:
        case State::Playing:
            OpenSets(false);
            break;
        }
        if (paState == State::Playing) {
            QTest::mouseClick(fForm->MediaPlayer1, Qt::LeftButton);
            QCOMPARE(fForm->Notebook1->ActivePage(), QString("Video"));
        }
    }
    // The index of the shown set, -1 for none.
    int Shown() const {
        const tGroup *head = fForm->ListOfGroups->Head();
        int index = 0;
        for (const tGroup *group = head; group != nullptr; ++index) {
            if (group == fForm->ActiveGroup)
                return index;
            group = GroupCollection::Succ(group) == head ? nullptr : GroupCollection::Succ(group);
        }
        return -1;
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() {
        CloseWindow();
        QVERIFY2(fDialogs.Errors.isEmpty(), qPrintable(fDialogs.Errors.join('\n')));
    }

    void keysFollowTheEnablingRules_data() {
        QTest::addColumn<State>("state");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<Focus>("focus");
        QTest::addColumn<int>("shownAfter"); // -1: none
        QTest::addColumn<bool>("runs");      // whether the key's action ran

        struct Row {
            const char *state;
            State value;
            int pageDown, pageUp, home, end; // the set shown after each key, or Off
            int shownBefore;                 // -1: none
        };
        const Row rows[] = {{"no set", State::NoSet, Off, Off, Off, Off, -1},
                            {"only set", State::OnlySet, Off, Off, Off, Off, 0},
                            {"first", State::First, 1, Off, Off, 2, 0},
                            {"middle", State::Middle, 2, 0, 0, 2, 1},
                            {"last", State::Last, Off, 1, 0, Off, 2}};
        struct Key {
            const char *name;
            Qt::Key key;
        };
        const Key keys[] = {{"Page Down", Qt::Key_PageDown},
                            {"Page Up", Qt::Key_PageUp},
                            {"Home", Qt::Key_Home},
                            {"End", Qt::Key_End}};
        struct Modifier {
            const char *name;
            Qt::KeyboardModifiers value;
        };
        const Modifier modifiers[] = {{"", Qt::NoModifier},
                                      {"Shift+", Qt::ShiftModifier},
                                      {"Ctrl+", Qt::ControlModifier},
                                      {"Alt+", Qt::AltModifier}};
        for (const Row &row : rows) {
            const int after[] = {row.pageDown, row.pageUp, row.home, row.end};
            for (int index = 0; index < 4; ++index) {
                for (const Modifier &modifier : modifiers) {
                    const bool plain = modifier.value == Qt::NoModifier;
                    const bool runs = plain && after[index] != Off;
                    const int shown = runs ? after[index] : row.shownBefore;
                    for (const Focus focus : {Focus::OpenFiles, Focus::StillChoice}) {
                        if (focus == Focus::StillChoice && row.value == State::NoSet)
                            continue; // the still choice is disabled and cannot take the focus
                        QTest::addRow("%s, %s%s on %s", row.state, modifier.name, keys[index].name,
                                      focus == Focus::OpenFiles ? "Open files" : "still choice")
                            << row.value << int(keys[index].key) << int(modifier.value) << focus
                            << shown << runs;
                    }
                }
            }
        }
        // While a clip plays every action is off, though the first of three sets is shown.
        for (const Key &key : keys)
            QTest::addRow("clip playing, %s", key.name)
                << State::Playing << int(key.key) << int(Qt::NoModifier) << Focus::OpenFiles << 0
                << false;
    }
    void keysFollowTheEnablingRules() {
        QFETCH(State, state);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(Focus, focus);
        QFETCH(int, shownAfter);
        QFETCH(bool, runs);
        Reach(state);
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (QAction *action :
             {fForm->FirstGroup, fForm->PrevGroup, fForm->NextGroup, fForm->LastGroup})
            spies.push_back(std::make_unique<QSignalSpy>(action, &QAction::triggered));
        QWidget *target = focus == Focus::OpenFiles ? static_cast<QWidget *>(fForm->BitBtn4)
                                                    : fForm->RadioGroup1->Button(1);
        if (target->isEnabled())
            target->setFocus();
        else
            target = fForm;

        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        int runCount = 0;
        for (const auto &spy : spies)
            runCount += spy->count();
        QCOMPARE(runCount, runs ? 1 : 0);
        QCOMPARE(Shown(), shownAfter);
    }

    // Left and Right still move between "bmp" and "jpg" and show that still of the same set.
    void arrowKeysStayWithTheStillChoice() {
        Reach(State::Middle);
        QRadioButton *jpg = fForm->RadioGroup1->Button(1);
        jpg->setFocus();
        QTest::keyClick(jpg, Qt::Key_Left);
        QCOMPARE(fForm->RadioGroup1->ItemIndex(), 0);
        QCOMPARE(Shown(), 1);
        QCOMPARE(fForm->StatusBar1->PanelText(1), fFolder->Path("cam_2_2.bmp"));
        QTest::keyClick(fForm->RadioGroup1->Button(0), Qt::Key_Right);
        QCOMPARE(fForm->RadioGroup1->ItemIndex(), 1);
        QCOMPARE(Shown(), 1);
        QCOMPARE(fForm->StatusBar1->PanelText(1), fFolder->Path("cam_2_2.jpg"));
    }

    // A held key steps on without waiting for the next still, which shows once it is read. F, or
    // the other kind of still chosen, between two steps ends the held key: the step after it waits
    // for its still, as a single step does, and never shows the note that it is being read.
    void aCommandBetweenStepsEndsAHeldKey_data() {
        QTest::addColumn<QString>("between");
        QTest::newRow("nothing") << QString();
        QTest::newRow("F") << "F";
        QTest::newRow("kind chosen") << "kind";
    }
    void aCommandBetweenStepsEndsAHeldKey() {
        QFETCH(QString, between);
        // Every step in the hour after the last counts as a held key's.
        fForm->RushInterval = std::chrono::hours(1);
        Reach(State::First);
        QCOMPARE(Shown(), 0);
        if (between == "F")
            QTest::keyClick(fForm, PictureKeys::Fit.key());
        else if (between == "kind")
            QTest::mouseClick(fForm->RadioGroup1->Button(PictureArea::BitmapKind), Qt::LeftButton);
        QVERIFY(!fForm->IsStillPending());
        // Nothing kept, nothing under way and nothing left to read ahead: the next still is read
        // only once the step asks.
        fForm->Stills->ReadAhead({});
        QTRY_COMPARE_WITH_TIMEOUT(fForm->Stills->ReadsUnderWay(), 0, ArrivalDeadlineMs);
        fForm->Stills->ForgetAll();

        QTest::keyClick(fForm, Qt::Key_PageDown);
        QCOMPARE(Shown(), 1);
        // The held key's step does not wait for its still at all; the step after a command waits
        // as a single step does. (Whether the still is then pending depends on how fast it is
        // read, which no test may rely on.)
        QCOMPARE(fForm->Stills->LastPatience() == std::chrono::milliseconds(0), between.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!fForm->IsStillPending(), ArrivalDeadlineMs);
    }

    void tooltipsNameTheKeys_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("first") << "BitBtn5"
                               << "First (Home)";
        QTest::newRow("previous") << "BitBtn3"
                                  << "Previous (PgUp)";
        QTest::newRow("delete") << "BitBtn2"
                                << "Delete (Del)";
        QTest::newRow("next") << "BitBtn1"
                              << "Next (PgDown)";
        QTest::newRow("last") << "BitBtn6"
                              << "Last (End)";
    }
    void tooltipsNameTheKeys() {
        QFETCH(QString, button);
        QFETCH(QString, tooltip);
        const QHash<QString, QWidget *> buttons = {{"BitBtn1", fForm->BitBtn1},
                                                   {"BitBtn2", fForm->BitBtn2},
                                                   {"BitBtn3", fForm->BitBtn3},
                                                   {"BitBtn5", fForm->BitBtn5},
                                                   {"BitBtn6", fForm->BitBtn6}};
        QCOMPARE(buttons.value(button)->toolTip(), tooltip);
    }
};

QTEST_MAIN(WalkingKeysTest)
#include "test_walking_keys.moc"
