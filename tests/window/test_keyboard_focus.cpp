// Tab and Shift+Tab walk every enabled control of the window in its tab order, in every state;
// a click or a control turning disabled never leaves a button holding the focus, so Space (which
// reviewers press all day for clips) presses a button only once the reviewer tabbed to it.
#include "ActionButton.h"
#include "Notebook.h"
#include "PlayButton.h"
#include "RadioGroup.h"
#include "TForm1.h"
#include "WindowTestSupport.h"

#include <QRadioButton>

#include <functional>

// Drives the application's window with simulated keys and clicks, then checks which widget holds
// the focus and how many sets remain open. The slots ending in _data supply rows to the test of
// the same name, and init and cleanup run around each row, so no row inherits focus or sets from
// another. A Slip receives the test object itself, so the class is declared ahead of that alias;
// the lambdas are written inside the class and can therefore use its private helpers.
class KeyboardFocusTest;
// A way a reviewer might slip, done to the window.
using Slip = std::function<void(KeyboardFocusTest &)>;
// Qt Test keeps column values by meta type, so Slip must be declared to it before addColumn and
// QFETCH can carry one.
Q_DECLARE_METATYPE(Slip)

class KeyboardFocusTest : public WindowTestBase {
    Q_OBJECT

private:
    QString NameOf(QWidget *paWidget) const {
        // Built afresh on each call because the widgets belong to the current window. Both radio
        // buttons share one name, so an expected cycle does not depend on which of them takes the
        // focus.
        const QHash<QWidget *, QString> names = {{fForm->BitBtn1, "BitBtn1"},
                                                 {fForm->BitBtn2, "BitBtn2"},
                                                 {fForm->BitBtn3, "BitBtn3"},
                                                 {fForm->BitBtn4, "BitBtn4"},
                                                 {fForm->BitBtn5, "BitBtn5"},
                                                 {fForm->BitBtn6, "BitBtn6"},
                                                 {fForm->MediaPlayer1, "MediaPlayer1"},
                                                 {fForm->RadioGroup1->Button(0), "RadioGroup1"},
                                                 {fForm->RadioGroup1->Button(1), "RadioGroup1"}};
        // A widget outside the table yields its class name, which is how the picture is recognised
        // in spacePressesOnlyATabbedButton; a null pointer yields "none".
        return names.value(paWidget, paWidget ? paWidget->metaObject()->className() : "none");
    }

    // The controls the focus visits from Open files until it is back there.
    QStringList Cycle(bool paForward) {
        fForm->BitBtn4->setFocus();
        QStringList visited{NameOf(QApplication::focusWidget())};
        // The bound ends the walk if the focus gets stuck or circles without BitBtn4. The longest
        // expected cycle has 8 controls, so 20 steps leave ample room.
        for (int step = 0; step < 20; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                            paForward ? Qt::NoModifier : Qt::ShiftModifier);
            QWidget *focus = QApplication::focusWidget();
            // Returns before appending, so the starting button is listed once, at the front.
            if (focus == fForm->BitBtn4)
                return visited;
            visited << NameOf(focus);
        }
        // The extra entry makes the comparison fail and shows the path taken in its message.
        visited << "(never came back to BitBtn4)";
        return visited;
    }

    void PressSpace() {
        QWidget *focus = QApplication::focusWidget();
        // With no focused widget the key goes to the window itself, so the press still happens.
        QTest::keyClick(focus != nullptr ? focus : fForm, Qt::Key_Space);
    }

    void OpenSets(int paCount) {
        QStringList files;
        for (int set = 1; set <= paCount; ++set)
            files << fFolder->CompleteSet(QStringLiteral("cam_%1_1200").arg(set), Qt::blue);
        // One answer holding the files of all sets: a single dialog opens them together.
        fDialogs.OpenAnswers = {files};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        QCOMPARE(fForm->ListOfGroups->GetCount(), paCount);
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    void tabVisitsEveryEnabledControlInOrder_data() {
        QTest::addColumn<int>("sets");
        QTest::addColumn<bool>("clips");
        QTest::addColumn<int>("nextPresses");
        QTest::addColumn<QStringList>("cycle");
        // Only Open files is enabled, so the first Tab comes straight back to it.
        QTest::newRow("no set") << 0 << false << 0 << QStringList{"BitBtn4"};
        QTest::newRow("only set, with clip")
            << 1 << true << 0 << QStringList{"BitBtn4", "MediaPlayer1", "RadioGroup1", "BitBtn2"};
        // On the first set BitBtn5 and BitBtn3 drop out of the cycle, and without a clip so does
        // MediaPlayer1.
        QTest::newRow("first of several, no clip")
            << 2 << false << 0
            << QStringList{"BitBtn4", "RadioGroup1", "BitBtn6", "BitBtn1", "BitBtn2"};
        // One press of Next on three sets lands on the second, where all eight stops are
        // reachable.
        QTest::newRow("between first and last, with clip")
            << 3 << true << 1 << QStringList{"BitBtn4", "MediaPlayer1", "RadioGroup1", "BitBtn5",
                                             "BitBtn6", "BitBtn1",      "BitBtn2",     "BitBtn3"};
        QTest::newRow("last of several, with clip")
            << 2 << true << 1 << QStringList{"BitBtn4", "MediaPlayer1", "RadioGroup1",
                                             "BitBtn5", "BitBtn2",      "BitBtn3"};
    }

    void tabVisitsEveryEnabledControlInOrder() {
        QFETCH(int, sets);
        QFETCH(bool, clips);
        QFETCH(int, nextPresses);
        QFETCH(QStringList, cycle);
        if (sets > 0) {
            QStringList files;
            for (int set = 1; set <= sets; ++set) {
                const QString stem = QStringLiteral("cam_%1_1200").arg(set);
                files << fFolder->CompleteSet(stem, Qt::blue);
                // The clip is only left out of the chosen files; it still exists in the folder.
                if (!clips)
                    files.removeAll(fFolder->Path(stem + ".avi"));
            }
            fDialogs.OpenAnswers = {files};
            // Sets opened without their clips are incomplete, which raises a question; the rows
            // expect them to be open after the answer No.
            fDialogs.QuestionAnswers = {mrNo};
            QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
            for (int press = 0; press < nextPresses; ++press)
                QTest::mouseClick(fForm->BitBtn1, Qt::LeftButton);
        }

        QCOMPARE(Cycle(true), cycle);
        // Going backwards starts at the same button and meets the rest in reverse: BitBtn4,
        // RadioGroup1, BitBtn6, BitBtn1, BitBtn2 becomes BitBtn4, BitBtn2, BitBtn1, BitBtn6,
        // RadioGroup1. A cycle of one stays as it is.
        QStringList backwards = cycle.mid(1);
        std::reverse(backwards.begin(), backwards.end());
        backwards.prepend("BitBtn4");
        QCOMPARE(Cycle(false), backwards);
    }

    // Open files holds the focus at start; once files are open, Space opens no dialog.
    void openingHandsTheFocusToThePicture() {
        // Retried because a new window is activated asynchronously, and no widget has the focus
        // until then.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(fForm->BitBtn4));
        OpenSets(3);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(fForm->Notebook1));
        for (int press = 0; press < 3; ++press)
            PressSpace();
        // The one entry comes from OpenSets; a Space that reached Open files would add another.
        QCOMPARE(fDialogs.ProposedFileNames.size(), 1);
        QCOMPARE(fForm->ListOfGroups->GetCount(), 3);
    }

    void spacePressesOnlyATabbedButton_data() {
        QTest::addColumn<int>("sets");
        QTest::addColumn<Slip>("slip");
        QTest::addColumn<int>("setsLeft");
        QTest::addColumn<bool>("pictureHasFocus");
        QTest::newRow("Delete clicked, then Space") << 3 << Slip([](KeyboardFocusTest &paTest) {
            // The click itself takes three sets to two, so any Space that pressed Delete again
            // would show as fewer than two.
            QTest::mouseClick(paTest.fForm->BitBtn2, Qt::LeftButton);
            for (int press = 0; press < 3; ++press)
                paTest.PressSpace();
        }) << 2 << true;
        QTest::newRow("every button clicked, then Space")
            << 3 << Slip([](KeyboardFocusTest &paTest) {
                   // Opening shows the first set, where BitBtn5 and BitBtn3 are disabled, so they
                   // come after BitBtn6. Delete is left out because this row expects all three
                   // sets to remain.
                   for (QWidget *button :
                        {static_cast<QWidget *>(paTest.fForm->BitBtn6),
                         static_cast<QWidget *>(paTest.fForm->BitBtn5),
                         static_cast<QWidget *>(paTest.fForm->BitBtn1),
                         static_cast<QWidget *>(paTest.fForm->BitBtn3),
                         static_cast<QWidget *>(paTest.fForm->RadioGroup1->Button(0))}) {
                       QTest::mouseClick(button, Qt::LeftButton);
                       paTest.PressSpace();
                   }
               })
            << 3 << true;
        QTest::newRow("Next tabbed to, pressed until it turns disabled, then Space")
            << 3 << Slip([](KeyboardFocusTest &paTest) {
                   paTest.fForm->BitBtn1->setFocus(Qt::TabFocusReason);
                   // From the first of three sets two presses reach the last, where Next turns
                   // disabled; the other two show where Space goes afterwards.
                   for (int press = 0; press < 4; ++press)
                       paTest.PressSpace();
               })
            << 3 << true;
        QTest::newRow("Delete of the only set while the still choice has the focus")
            << 1 << Slip([](KeyboardFocusTest &paTest) {
                   paTest.fForm->RadioGroup1->Button(1)->setFocus(Qt::TabFocusReason);
                   // Deleting by key leaves the focus on the radio button until the empty ring
                   // disables it, with no click involved.
                   QTest::keyClick(paTest.fForm, Qt::Key_Delete);
                   paTest.PressSpace();
               })
            << 0 << true;
        // Tabbing to Delete is a choice: Space presses it.
        QTest::newRow("Delete tabbed to, then Space") << 3 << Slip([](KeyboardFocusTest &paTest) {
            // The tab reason stands in for reaching the button by keyboard.
            paTest.fForm->BitBtn2->setFocus(Qt::TabFocusReason);
            paTest.PressSpace();
        }) << 2 << false;
    }

    void spacePressesOnlyATabbedButton() {
        QFETCH(int, sets);
        QFETCH(Slip, slip);
        QFETCH(int, setsLeft);
        QFETCH(bool, pictureHasFocus);
        OpenSets(sets);
        // Gives each slip the same starting point, whatever opening the sets did to the focus.
        fForm->Notebook1->setFocus();
        slip(*this);
        QCOMPARE(fForm->ListOfGroups->GetCount(), setsLeft);
        // False means the focus is not checked, not that the picture must lack it.
        if (pictureHasFocus)
            QCOMPARE(NameOf(QApplication::focusWidget()),
                     QString(fForm->Notebook1->metaObject()->className()));
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
QTEST_MAIN(KeyboardFocusTest)
#include "test_keyboard_focus.moc"
