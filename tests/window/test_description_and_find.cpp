// The description panel (I) and the find (/) through the real window: the panel shows the shown
// set's fields and follows the walk; a find narrows the walk, Delete takes only the shown match,
// Esc ends the find where it began, and a set arriving in a live folder joins when it matches.
#include "DescriptionPanel.h"
#include "DescriptionText.h"
#include "Descriptions.h"
#include "FieldPanel.h"
#include "FindLine.h"
#include "FindText.h"
#include "KeyTable.h"
#include "OverviewGrid.h"
#include "OverviewView.h"
#include "WindowTestSupport.h"

#include <QLabel>
#include <QLineEdit>

namespace {
// A description as a recorder writes it.
QByteArray EventXml(const QString &paCamera, const QString &paTrigger, const QString &paPlate) {
    QString xml =
        QStringLiteral("<Event camera=\"%1\"><Trigger>%2</Trigger>").arg(paCamera, paTrigger);
    if (!paPlate.isEmpty())
        xml += QStringLiteral("<Plate>%1</Plate>").arg(paPlate);
    return (xml + QStringLiteral("</Event>\n")).toUtf8();
}

// The value the panel shows for the field named paName, or null.
QString PanelValue(const FieldPanel &paPanel, const QString &paName) {
    for (int row = 0; row < paPanel.RowCount(); ++row)
        if (paPanel.NameAt(row) == paName)
            return paPanel.ValueAt(row);
    return {};
}

const QString PlateField = QStringLiteral("Event \u203a Plate");
const QString TriggerField = QStringLiteral("Event \u203a Trigger");
} // namespace

class DescriptionAndFindTest : public WindowTestBase {
    Q_OBJECT

    // Six complete sets, cam1_1216-0800 ... cam1_1216-0805; every other one read a plate.
    void MakeSets() {
        for (int index = 0; index < 6; ++index) {
            const QString stem = QStringLiteral("cam1_1216-080%1_gate").arg(index);
            const bool plate = index % 2 == 1;
            fFolder->Plain(stem + ".xml",
                           EventXml(QStringLiteral("cam1"), plate ? "plate" : "motion",
                                    plate ? QStringLiteral("TJ-50%1-L").arg(index) : QString()));
            fFolder->Plain(stem + ".avi");
            fFolder->Still(stem + ".bmp", Qt::gray);
            fFolder->Still(stem + ".jpg", Qt::gray);
        }
    }
    QString Shown() const {
        return fForm->ActiveGroup ? WindowTextName(*fForm->ActiveGroup) : QString();
    }
    static QString WindowTextName(const tGroup &paSet) {
        const QString prefix = QString::fromStdU16String(paSet.Prefix());
        return prefix.mid(prefix.lastIndexOf('/') + 1);
    }
    void Type(const QString &paText) {
        QTest::keyClick(fForm, Qt::Key_Slash);
        QTRY_VERIFY(fForm->Finder->Line->hasFocus());
        QTest::keyClicks(fForm->Finder->Line, paText);
    }

private slots:
    void init() {
        OpenWindow();
        MakeSets();
        fForm->OpenNamedPaths({fFolder->Root()}, fFolder->Root());
        QCOMPARE(fForm->ListOfGroups->GetCount(), 6);
    }
    void cleanup() { CloseWindow(); }

    // I shows the shown set's fields and follows the walk until I again.
    void panelShowsTheShownSetsFields() {
        FieldPanel *panel = fForm->DescriptionPane->Panel1;
        QVERIFY(!panel->isVisible());
        QTest::keyClick(fForm, Qt::Key_I);
        QVERIFY(panel->isVisible());
        QTRY_COMPARE(PanelValue(*panel, TriggerField), QStringLiteral("motion"));
        QTest::keyClick(fForm, Qt::Key_PageDown);
        QCOMPARE(Shown(), QStringLiteral("cam1_1216-0801"));
        QTRY_COMPARE(PanelValue(*panel, PlateField), QStringLiteral("TJ-501-L"));
        QCOMPARE(PanelValue(*panel, TriggerField), QStringLiteral("plate"));
        // In the overview it describes the cursor's set.
        QTest::keyClick(fForm, Qt::Key_G);
        QTest::keyClick(fForm, Qt::Key_Right);
        QTRY_COMPARE(PanelValue(*panel, TriggerField), QStringLiteral("motion"));
        QTest::keyClick(fForm, Qt::Key_G);
        QTest::keyClick(fForm, Qt::Key_I);
        QVERIFY(!panel->isVisible());
        QTest::keyClick(fForm, Qt::Key_PageDown);
        QVERIFY(!panel->isVisible());
    }

    // A pinned field's value follows the set's name on the overview's cells.
    void pinnedFieldsShowOnTheOverview() {
        QTest::keyClick(fForm, Qt::Key_PageDown);
        QTest::keyClick(fForm, Qt::Key_I);
        FieldPanel *panel = fForm->DescriptionPane->Panel1;
        QTRY_VERIFY(!PanelValue(*panel, PlateField).isNull());
        emit panel->FieldClicked(PlateField);
        QCOMPARE(fForm->DescriptionPane->Pinned(), QStringList{PlateField});
        QTest::keyClick(fForm, Qt::Key_G);
        const QString separator = QString::fromUtf8(DescriptionText::PinnedSeparator);
        QTRY_COMPARE(fForm->Overview->Grid1->Cell(1).Caption,
                     QStringLiteral("cam1_1216-0801") + separator + QStringLiteral("TJ-501-L"));
        QTRY_COMPARE(fForm->Overview->Grid1->Cell(3).Caption,
                     QStringLiteral("cam1_1216-0803") + separator + QStringLiteral("TJ-503-L"));
        QCOMPARE(fForm->Overview->Grid1->Cell(0).Caption, QStringLiteral("cam1_1216-0800"));
    }

    // The find walks the matches alone; Delete takes the shown match; Esc ends it where it began.
    void findNarrowsTheWalkAndEndsWhereItBegan() {
        QTest::keyClick(fForm, Qt::Key_PageDown);
        QTest::keyClick(fForm, Qt::Key_PageDown);
        QCOMPARE(Shown(), QStringLiteral("cam1_1216-0802"));
        Type(QStringLiteral("trigger:plate"));
        // The nearest match after the shown set.
        QTRY_COMPARE(Shown(), QStringLiteral("cam1_1216-0803"));
        QTRY_VERIFY(fForm->windowTitle().contains(QStringLiteral("of 3 found \u2014 6")));
        QTest::keyClick(fForm->Finder->Line, Qt::Key_Return);
        QVERIFY(!fForm->Finder->Line->hasFocus());
        QVERIFY(fForm->Finder->IsFinding());
        // The walk: the three matches alone, in their order.
        QTest::keyClick(fForm, Qt::Key_Home);
        QCOMPARE(Shown(), QStringLiteral("cam1_1216-0801"));
        QTest::keyClick(fForm, Qt::Key_PageDown);
        QCOMPARE(Shown(), QStringLiteral("cam1_1216-0803"));
        QTest::keyClick(fForm, Qt::Key_PageDown);
        QCOMPARE(Shown(), QStringLiteral("cam1_1216-0805"));
        QVERIFY(!fForm->NextGroup->isEnabled());
        QTest::keyClick(fForm, Qt::Key_PageUp);
        QCOMPARE(Shown(), QStringLiteral("cam1_1216-0803"));
        // Delete takes the shown match alone, and the next match is shown.
        QTest::keyClick(fForm, Qt::Key_Delete);
        QVERIFY(!fForm->Pending->IsEmpty());
        QCOMPARE(fForm->Pending->Latest().Sets.size(), std::size_t(1));
        QCOMPARE(WindowTextName(*fForm->Pending->Latest().Sets.front()),
                 QStringLiteral("cam1_1216-0803"));
        QCOMPARE(Shown(), QStringLiteral("cam1_1216-0805"));
        QCOMPARE(fForm->ListOfGroups->GetCount(), 5);
        QVERIFY(fForm->windowTitle().contains(QStringLiteral("2 of 2 found \u2014 5")));
        // Esc in the line ends the find on the set shown when it began.
        QTest::keyClick(fForm, Qt::Key_Slash);
        QTest::keyClick(fForm->Finder->Line, Qt::Key_Escape);
        QVERIFY(!fForm->Finder->IsFinding());
        QVERIFY(!fForm->Finder->Line->isVisible());
        QCOMPARE(Shown(), QStringLiteral("cam1_1216-0802"));
        QVERIFY(!fForm->windowTitle().contains(QStringLiteral("found")));
        QTest::keyClick(fForm, Qt::Key_PageDown);
        QCOMPARE(Shown(), QStringLiteral("cam1_1216-0804"));
    }

    // A find that matches nothing says so and moves nothing; words match names and values alike.
    void aFindOfNothingMovesNothing() {
        QTest::keyClick(fForm, Qt::Key_PageDown);
        Type(QStringLiteral("no-such-thing"));
        QTRY_COMPARE(fForm->Finder->Count->text(), FindText::NoneFound());
        QVERIFY(!fForm->Finder->IsFinding());
        QCOMPARE(Shown(), QStringLiteral("cam1_1216-0801"));
        QTest::keyClick(fForm->Finder->Line, Qt::Key_Return);
        QTest::keyClick(fForm, Qt::Key_PageDown);
        QCOMPARE(Shown(), QStringLiteral("cam1_1216-0802"));
        // By the name, and by two words at once, letter case ignored.
        Type(QStringLiteral("CAM1_1216-0804"));
        QTRY_COMPARE(Shown(), QStringLiteral("cam1_1216-0804"));
        QTRY_VERIFY(fForm->windowTitle().contains(QStringLiteral("1 of 1 found")));
        fForm->Finder->Line->clear();
        QTest::keyClicks(fForm->Finder->Line, QStringLiteral("plate tj-505"));
        QTRY_COMPARE(Shown(), QStringLiteral("cam1_1216-0805"));
        // Return is the line's: it plays nothing.
        QTest::keyClick(fForm->Finder->Line, Qt::Key_Return);
        QVERIFY(!fForm->Clip->IsOpen());
    }

    // A set that arrives in the live folder while a find holds joins it once it matches.
    void anArrivalThatMatchesJoins() {
        Type(QStringLiteral("plate"));
        QTRY_VERIFY(fForm->windowTitle().contains(QStringLiteral("of 3 found \u2014 6")));
        const QString stem = QStringLiteral("cam1_1216-0806_gate");
        fFolder->Still(stem + ".bmp", Qt::gray);
        fFolder->Still(stem + ".jpg", Qt::gray);
        fFolder->Plain(stem + ".avi");
        fFolder->Plain(stem + ".xml", EventXml("cam1", "plate", "TJ-506-L"));
        // Another that does not match stays out.
        fFolder->Plain("cam1_1216-0807_gate.xml", EventXml("cam1", "motion", QString()));
        QTRY_COMPARE_WITH_TIMEOUT(fForm->ListOfGroups->GetCount(), 8, ArrivalDeadlineMs);
        QTRY_VERIFY_WITH_TIMEOUT(
            fForm->windowTitle().contains(QStringLiteral("of 4 found \u2014 8")),
            ArrivalDeadlineMs);
        QTest::keyClick(fForm->Finder->Line, Qt::Key_Return);
        QTest::keyClick(fForm, Qt::Key_End);
        QCOMPARE(Shown(), QStringLiteral("cam1_1216-0806"));
    }
};

QTEST_MAIN(DescriptionAndFindTest)
#include "test_description_and_find.moc"
