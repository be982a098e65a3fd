// A still that cannot be read while a command shows its set: the failure is reported, and the
// controls still follow the shown set, so the walk stops at both ends as it always does.
#include "ActionButton.h"
#include "RadioGroup.h"
#include "StatusBar.h"
#include "TForm1.h"
#include "WindowTestSupport.h"

#include <QRadioButton>

namespace {
// Where the shown set stands in the collection, counted from its head; -1 for none.
int ShownIndex(const TForm1 &paForm) {
    tGroup *head = paForm.ListOfGroups->Head();
    int index = 0;
    for (tGroup *group = head; group != nullptr && index < paForm.ListOfGroups->GetCount();
         group = GroupCollection::Succ(group), ++index)
        if (group == paForm.ActiveGroup)
            return index;
    return -1;
}
} // namespace

class FailedShowTest : public WindowTestBase {
    Q_OBJECT

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    // Three complete sets a, b, c. Each step of "steps" is a press of a button: O(pen files),
    // F(irst), P(revious), N(ext), L(ast), D(elete); or "!", which damages the JPEG still of
    // set "broken" on disk. Pressing a disabled button does nothing.
    void controlsFollowTheShownSet_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("broken");
        QTest::addColumn<QString>("controls"); // as Controls() gives them at the end
        QTest::addColumn<int>("shown");        // ShownIndex() at the end
        QTest::newRow("open files, the first set unreadable") << "!O" << 0 << "0011111" << 0;
        QTest::newRow("next onto the last, next again") << "O!NNN" << 2 << "1100111" << 2;
        QTest::newRow("previous onto the first, previous again") << "ON!PP" << 0 << "0011111" << 0;
        QTest::newRow("last from the first, next") << "O!LN" << 2 << "1100111" << 2;
        QTest::newRow("first from the last, previous") << "OL!FP" << 0 << "0011111" << 0;
        QTest::newRow("delete onto the last, next") << "ON!DN" << 2 << "1100111" << 1;
    }
    void controlsFollowTheShownSet() {
        QFETCH(QString, steps);
        QFETCH(int, broken);
        QFETCH(QString, controls);
        QFETCH(int, shown);
        const auto [files, stills] = MakeThreeSets();
        const QHash<QChar, QWidget *> buttons = {{'O', fForm->BitBtn4}, {'F', fForm->BitBtn5},
                                                 {'P', fForm->BitBtn3}, {'N', fForm->BitBtn1},
                                                 {'L', fForm->BitBtn6}, {'D', fForm->BitBtn2}};

        for (const QChar step : steps) {
            if (step == '!') {
                fFolder->Plain(QFileInfo(stills.at(broken)).fileName(), "not a JPEG");
                continue;
            }
            if (step == 'O')
                fDialogs.OpenAnswers = {files};
            const qsizetype errorsBefore = fDialogs.Errors.size();
            const QString pathBefore = fForm->StatusBar1->PanelText(1);
            QTest::mouseClick(buttons.value(step), Qt::LeftButton);
            // A JPEG still that cannot be read leaves the panels as they were.
            if (fDialogs.Errors.size() > errorsBefore)
                QCOMPARE(fForm->StatusBar1->PanelText(1), pathBefore);
        }

        QCOMPARE(fDialogs.Errors.size(), 1);
        QVERIFY2(fDialogs.Errors.first().startsWith("JPEG error"),
                 qPrintable(fDialogs.Errors.first()));
        QCOMPARE(Controls(*fForm), controls);
        QCOMPARE(ShownIndex(*fForm), shown);
    }

    // After the failed open, the set's bitmap still is one click away.
    void theOtherKindStaysReachable() {
        const QStringList files = fFolder->CompleteSet("cam_a_1200", Qt::red);
        fFolder->Plain("cam_a_1200.jpg", "not a JPEG");
        fDialogs.OpenAnswers = {files};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        QCOMPARE(fDialogs.Errors.size(), 1);
        QTest::mouseClick(fForm->RadioGroup1->Button(0), Qt::LeftButton);
        QCOMPARE(fForm->StatusBar1->PanelText(1), fFolder->Path("cam_a_1200.bmp"));
        QCOMPARE(fDialogs.Errors.size(), 1);
    }
};

QTEST_MAIN(FailedShowTest)
#include "test_failed_show.moc"
