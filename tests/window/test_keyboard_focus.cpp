// Tab and Shift+Tab walk every enabled control of the window in its tab order, in every state.
#include "ActionButton.h"
#include "MediaPlayer.h"
#include "RadioGroup.h"
#include "TForm1.h"
#include "WindowTestSupport.h"

#include <QRadioButton>

class KeyboardFocusTest : public WindowTestBase {
    Q_OBJECT

private:
    QString NameOf(QWidget *paWidget) const {
        const QHash<QWidget *, QString> names = {{fForm->BitBtn1, "BitBtn1"},
                                                 {fForm->BitBtn2, "BitBtn2"},
                                                 {fForm->BitBtn3, "BitBtn3"},
                                                 {fForm->BitBtn4, "BitBtn4"},
                                                 {fForm->BitBtn5, "BitBtn5"},
                                                 {fForm->BitBtn6, "BitBtn6"},
                                                 {fForm->MediaPlayer1, "MediaPlayer1"},
                                                 {fForm->RadioGroup1->Button(0), "RadioGroup1"},
                                                 {fForm->RadioGroup1->Button(1), "RadioGroup1"}};
        return names.value(paWidget, paWidget ? paWidget->metaObject()->className() : "none");
    }

    // The controls the focus visits from Open files until it is back there.
    QStringList Cycle(bool paForward) {
        fForm->BitBtn4->setFocus();
        QStringList visited{NameOf(QApplication::focusWidget())};
        for (int step = 0; step < 20; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                            paForward ? Qt::NoModifier : Qt::ShiftModifier);
            QWidget *focus = QApplication::focusWidget();
            if (focus == fForm->BitBtn4)
                return visited;
            visited << NameOf(focus);
        }
        visited << "(never came back to BitBtn4)";
        return visited;
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    void tabVisitsEveryEnabledControlInOrder_data() {
        QTest::addColumn<int>("sets");
        QTest::addColumn<bool>("clips");
        QTest::addColumn<int>("nextPresses");
        QTest::addColumn<QStringList>("cycle");
        QTest::newRow("no set") << 0 << false << 0 << QStringList{"BitBtn4"};
        QTest::newRow("only set, with clip")
            << 1 << true << 0 << QStringList{"BitBtn4", "MediaPlayer1", "RadioGroup1", "BitBtn2"};
        QTest::newRow("first of several, no clip")
            << 2 << false << 0
            << QStringList{"BitBtn4", "RadioGroup1", "BitBtn6", "BitBtn1", "BitBtn2"};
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
                if (!clips)
                    files.removeAll(fFolder->Path(stem + ".avi"));
            }
            fDialogs.OpenAnswers = {files};
            fDialogs.QuestionAnswers = {mrNo};
            QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
            for (int press = 0; press < nextPresses; ++press)
                QTest::mouseClick(fForm->BitBtn1, Qt::LeftButton);
        }

        QCOMPARE(Cycle(true), cycle);
        QStringList backwards = cycle.mid(1);
        std::reverse(backwards.begin(), backwards.end());
        backwards.prepend("BitBtn4");
        QCOMPARE(Cycle(false), backwards);
    }
};

QTEST_MAIN(KeyboardFocusTest)
#include "test_keyboard_focus.moc"
