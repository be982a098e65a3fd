// The main window as it starts: layout, captions, enabling, the Del key and the resize rule.
#include "ActionButton.h"
#include "Image.h"
#include "Notebook.h"
#include "PictureArea.h"
#include "PlayButton.h"
#include "PlayedClip.h"
#include "RadioGroup.h"
#include "ResizeRule.h"
#include "StatusBar.h"
#include "TForm1.h"
#include "WindowTestSupport.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>

// Drives a real main window and compares what it shows with fixed expectations: geometry,
// captions, enabled states, focus, key handling and rendered pixels. Apart from the bare size rule
// table, each test builds its own form over one shared set of scripted dialogs, so no window state
// passes between tests. Tests that depend on layout, focus or painting first show the form and
// wait for the window system, as these settle only then. Table-driven tests name widgets by string
// and look them up in the form they have just built.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // Handed by address to each form. As a member of the test object it outlives the forms, which
    // are locals of the test functions.
    ScriptedDialogs fDialogs;

    // Table rows are filled in before any form exists, so they carry names, and the pointers are
    // looked up here. An unknown name gives a null pointer, which callers check before use.
    QWidget *Component(TForm1 &paForm, const QString &paName) {
        const QHash<QString, QWidget *> components = {{"BitBtn1", paForm.BitBtn1},
                                                      {"BitBtn2", paForm.BitBtn2},
                                                      {"BitBtn3", paForm.BitBtn3},
                                                      {"BitBtn4", paForm.BitBtn4},
                                                      {"BitBtn5", paForm.BitBtn5},
                                                      {"BitBtn6", paForm.BitBtn6},
                                                      {"MediaPlayer1", paForm.MediaPlayer1},
                                                      {"RadioGroup1", paForm.RadioGroup1},
                                                      {"Notebook1", paForm.Notebook1},
                                                      {"Image1", paForm.Image1},
                                                      {"Panel1", paForm.Panel1},
                                                      {"StatusBar1", paForm.StatusBar1}};
        return components.value(paName);
    }

private slots:
    void startsWithOnlyOpenFilesUsable() {
        TForm1 form(&fDialogs);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QCOMPARE(form.windowTitle(), QString("Orvanta"));
        QVERIFY(form.ListOfGroups != nullptr);
        QVERIFY(form.ListOfGroups->IsEmpty());
        QVERIFY(form.ActiveGroup == nullptr);
        // Opening files is the one command with something to do while no set is loaded, so its
        // action and its button are checked apart from the disabled ones below.
        QVERIFY(form.OpenFiles->isEnabled());
        QVERIFY(form.BitBtn4->isEnabled());
        for (QAction *action :
             {form.FirstGroup, form.PrevGroup, form.NextGroup, form.LastGroup, form.DelGroup})
            QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
        for (QWidget *button :
             {form.BitBtn1, form.BitBtn2, form.BitBtn3, form.BitBtn5, form.BitBtn6})
            QVERIFY(!button->isEnabled());
        QVERIFY(!form.MediaPlayer1->isEnabled());
        QVERIFY(!form.RadioGroup1->isEnabled());
        // The JPEG choice is preselected even though the group is disabled; the index and the
        // radio button itself must agree on it.
        QCOMPARE(form.RadioGroup1->ItemIndex(), PictureArea::JpegKind);
        QVERIFY(form.RadioGroup1->Button(PictureArea::JpegKind)->isChecked());
        QCOMPARE(form.Notebook1->ActivePage(), QString(PictureArea::ImagePage));
        // The picture area says how to begin.
        QVERIFY(form.Image1->HasBitmap());
        QCOMPARE(form.StatusBar1->PanelText(0), QString());
        QCOMPARE(form.StatusBar1->PanelText(1), QString());
        QVERIFY(!form.StatusBar1->PanelText(2).isEmpty());
        // Focus comes with window activation, which may follow exposure, so this retries. The cast
        // gives both sides the same type, as QCOMPARE requires.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.BitBtn4));
    }

    // A window that plays nothing loads nothing of the media device: not at start, not when shown.
    void startsWithoutTheMediaDevice() {
        TForm1 form(&fDialogs);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Runs work queued while the window was being shown, so that a library loaded by such work
        // is already in the map read next.
        QCoreApplication::processEvents();
        // On Linux this lists the files mapped into the process, including shared libraries loaded
        // at run time and not only those linked at build time.
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        // Matching part of the path finds a library whatever folder or version suffix its file
        // name has.
        for (const char *library : {"libQt6Multimedia", "libgstreamer-1.0", "orvanta_media"})
            QVERIFY2(!mapped.contains(library), library);
        QVERIFY(!form.Clip->IsPrepared());
    }

    void componentsStandWhereTheLayoutPutsThem_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        // The first gap is wider than the rest: this button ends at 8 + 92 = 100 and the next
        // starts at 110, while later ones follow every 97 pixels, 92 of button and 5 of gap (110,
        // 207, 304, 401, 498).
        QTest::newRow("BitBtn4") << "BitBtn4" << QRect(8, 8, 92, 25);
        QTest::newRow("BitBtn5") << "BitBtn5" << QRect(110, 8, 92, 25);
        QTest::newRow("BitBtn3") << "BitBtn3" << QRect(207, 8, 92, 25);
        QTest::newRow("BitBtn2") << "BitBtn2" << QRect(304, 8, 92, 25);
        QTest::newRow("BitBtn1") << "BitBtn1" << QRect(401, 8, 92, 25);
        QTest::newRow("BitBtn6") << "BitBtn6" << QRect(498, 8, 92, 25);
        QTest::newRow("MediaPlayer1") << "MediaPlayer1" << QRect(595, 8, 29, 25);
        QTest::newRow("RadioGroup1") << "RadioGroup1" << QRect(636, 2, 92, 31);
        QTest::newRow("Notebook1") << "Notebook1" << QRect(QPoint(8, 39), PictureArea::Size);
        // Geometry is relative to the parent widget, so the origin here is not the window's
        // corner, unlike the notebook's 8, 39.
        QTest::newRow("Image1") << "Image1" << QRect(QPoint(0, 0), PictureArea::Size);
        QTest::newRow("Panel1") << "Panel1" << QRect(QPoint(0, 0), PictureArea::Size);
        // The bar closes the window at the bottom: 625 + 19 = 644, the window height checked in
        // the test.
        QTest::newRow("StatusBar1") << "StatusBar1" << QRect(0, 625, 738, 19);
    }
    void componentsStandWhereTheLayoutPutsThem() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        TForm1 form(&fDialogs);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Checked first, because the status bar's place and width depend on the window size; a
        // wrong size would otherwise look like a misplaced bar.
        QCOMPARE(form.size(), QSize(738, 644));
        QWidget *component = Component(form, name);
        QVERIFY(component != nullptr);
        QCOMPARE(component->geometry(), geometry);
    }

    void buttonsCarryTheirActions_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::newRow("open") << "BitBtn4"
                              << "Open files";
        // The trailing spaces belong to the caption and are compared exactly, so trimming them in
        // the form fails this row.
        QTest::newRow("first") << "BitBtn5"
                               << "First      ";
        QTest::newRow("previous") << "BitBtn3"
                                  << "Previous";
        QTest::newRow("delete") << "BitBtn2"
                                << "Delete   ";
        QTest::newRow("next") << "BitBtn1"
                              << "Next      ";
        QTest::newRow("last") << "BitBtn6"
                              << "Last      ";
    }
    void buttonsCarryTheirActions() {
        QFETCH(QString, button);
        QFETCH(QString, caption);
        TForm1 form(&fDialogs);
        // The cast gives null both for an unknown name and for a widget of another class, so the
        // next check covers both.
        auto *actionButton = qobject_cast<ActionButton *>(Component(form, button));
        QVERIFY(actionButton != nullptr);
        QCOMPARE(actionButton->Action()->text(), caption);
        QCOMPARE(actionButton->text(), caption);
        QVERIFY(!actionButton->icon().isNull());
        // The button follows its action's enabled state.
        actionButton->Action()->setEnabled(true);
        // Setting both states forces a change whatever the start: the open button starts enabled
        // and changes at the second call, the other five start disabled and change at the first.
        QVERIFY(actionButton->isEnabled());
        actionButton->Action()->setEnabled(false);
        QVERIFY(!actionButton->isEnabled());
    }

    void lastButtonShowsItsOwnGlyph() {
        TForm1 form(&fDialogs);
        QCOMPARE(form.BitBtn6->iconSize(), QSize(15, 15));
        const QImage glyph = form.BitBtn6->icon().pixmap(15, 15).toImage();
        // Entry 9 of the shared image list is the picture the button must not be showing.
        const QImage listImage = form.ImageList1.at(9).pixmap(16, 16).toImage();
        QCOMPARE(glyph.size(), QSize(15, 15));
        // Images of different sizes are unequal whatever they hold, so the 16 pixel one is scaled
        // to 15 first and the comparison is about content.
        QVERIFY(glyph != listImage.scaled(15, 15));
        QCOMPARE(form.BitBtn5->iconSize(), QSize(16, 16));
    }

    void tabOrderFollowsTheLayout() {
        TForm1 form(&fDialogs);
        const QList<QWidget *> expected = {form.BitBtn1, form.BitBtn2, form.BitBtn3, form.BitBtn4,
                                           form.MediaPlayer1};
        // Five widgets make four links, so the loop stops one short of the end and never reads
        // past the list.
        for (int index = 0; index + 1 < expected.size(); ++index)
            QCOMPARE(expected.at(index)->nextInFocusChain(), expected.at(index + 1));
        // The radio buttons are members of the focus chain themselves, so the step out of the
        // group is checked from the button and not from the group.
        QCOMPARE(form.RadioGroup1->Button(1)->nextInFocusChain(),
                 static_cast<QWidget *>(form.BitBtn5));
        QCOMPARE(form.BitBtn5->nextInFocusChain(), static_cast<QWidget *>(form.BitBtn6));
    }

    // Del runs the delete command only while it is enabled and only without modifiers.
    void delKeyRunsDeleteOnlyWhenEnabledAndUnmodified_data() {
        QTest::addColumn<bool>("enabled");
        // Modifiers travel through the table as int and are turned back into Qt::KeyboardModifiers
        // at the key press.
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("runs");
        QTest::newRow("disabled") << false << int(Qt::NoModifier) << 0;
        QTest::newRow("enabled") << true << int(Qt::NoModifier) << 1;
        QTest::newRow("shift") << true << int(Qt::ShiftModifier) << 0;
        QTest::newRow("control") << true << int(Qt::ControlModifier) << 0;
        QTest::newRow("alt") << true << int(Qt::AltModifier) << 0;
    }
    void delKeyRunsDeleteOnlyWhenEnabledAndUnmodified() {
        QFETCH(bool, enabled);
        QFETCH(int, modifiers);
        QFETCH(int, runs);
        TForm1 form(&fDialogs);
        form.show();
        // Exposure is not enough here: keyboard focus and window shortcuts need the window to be
        // active.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Set directly, since with no set loaded the command starts disabled. The spy comes after
        // it and counts only what the key presses cause.
        form.DelGroup->setEnabled(enabled);
        QSignalSpy triggered(form.DelGroup, &QAction::triggered);
        // The group starts disabled, and a disabled radio button could not take the focus in the
        // loop below.
        form.RadioGroup1->setEnabled(true);
        for (QWidget *focus : QList<QWidget *>{form.BitBtn4, form.RadioGroup1->Button(1)}) {
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_Delete, Qt::KeyboardModifiers(modifiers));
        }
        // The key is pressed once on each of two focus widgets, so a row with one run expects two
        // signals and a row with none expects zero.
        QCOMPARE(triggered.count(), 2 * runs);
    }

    void sizeRuleLooksOnlyAtTheCurrentOuterSize_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("mayChange");
        // Only this exact pair holds the window. The rows below change one dimension by a single
        // pixel or swap the two, so a rule using a range or only one dimension would fail.
        QTest::newRow("held size") << 843 << 654 << false;
        QTest::newRow("design size") << 738 << 644 << true;
        QTest::newRow("one higher") << 843 << 655 << true;
        QTest::newRow("one narrower") << 842 << 654 << true;
        QTest::newRow("swapped") << 654 << 843 << true;
        QTest::newRow("empty") << 0 << 0 << true;
    }
    void sizeRuleLooksOnlyAtTheCurrentOuterSize() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, mayChange);
        QCOMPARE(SizeMayChange(width, height), mayChange);
    }

    // The rule looks at the outer size, frame included.
    void windowIsHeldOnceItReachesTheHeldSize() {
        TForm1 form(&fDialogs);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // resize() sets the size without the frame while the rule counts the frame, so this
        // difference is subtracted from each outer size aimed at.
        const QSize frame = form.frameGeometry().size() - form.size();
        // A function rather than a stored value, because the retrying comparisons must read the
        // size afresh each time.
        const auto outer = [&form] { return form.frameGeometry().size(); };

        // One pixel higher than the held size, so the window must still be free to take the next
        // size.
        form.resize(QSize(843, 655) - frame);
        QTRY_COMPARE(outer(), QSize(843, 655));
        form.resize(QSize(900, 700) - frame);
        QTRY_COMPARE(outer(), QSize(900, 700));
        form.resize(QSize(843, 654) - frame);
        QTRY_COMPARE(outer(), QSize(843, 654));
        form.resize(QSize(1000, 800) - frame);
        // The size is already the expected one, so a retrying comparison would pass at once.
        // Handling events first gives an unwanted resize the chance to show.
        QApplication::processEvents();
        QCOMPARE(outer(), QSize(843, 654));
        form.showMaximized();
        QTRY_VERIFY(!form.isMaximized());
        QTRY_COMPARE(outer(), QSize(843, 654));
        // Being held concerns size only: the window is moved by 10 pixels each way and must keep
        // its outer size.
        form.move(form.pos() + QPoint(10, 10));
        QTRY_COMPARE(form.pos().x() > 0, true);
        QCOMPARE(outer(), QSize(843, 654));
    }

    void enlargingMovesOnlyTheStatusBar() {
        TForm1 form(&fDialogs);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.resize(1000, 800);
        QTRY_COMPARE(form.size(), QSize(1000, 800));
        QCOMPARE(form.Notebook1->geometry(), QRect(QPoint(8, 39), PictureArea::Size));
        QCOMPARE(form.BitBtn6->geometry(), QRect(498, 8, 92, 25));
        // The bar keeps its height of 19 and stays at the bottom, so its top is 800 - 19 = 781,
        // and it takes the full new width.
        QCOMPARE(form.StatusBar1->geometry(), QRect(0, 781, 1000, 19));
        QCOMPARE(form.StatusBar1->Panel(0)->width(), 110);
        QCOMPARE(form.StatusBar1->Panel(1)->width(), 485);
        // QRect::right() is the last column inside, so 999 means the third panel reaches the edge
        // of a window 1000 wide. The first two keep their widths and the third takes up the
        // growth.
        QCOMPARE(form.StatusBar1->Panel(2)->geometry().right(), 999);
    }

    // A rendering of the window shows the blank picture area and the status bar where they
    // belong: the area takes the page's background, the panels their own frame.
    void renderingShowsThePictureAreaAndStatusBar() {
        TForm1 form(&fDialogs);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.NoPicture();
        // More text than the panel can hold, so its whole width is filled and text drawn outside
        // the bar would show.
        form.StatusBar1->SetPanelText(1, QString(80, QLatin1Char('W')));
        const QImage shot = form.grab().toImage();
        QCOMPARE(shot.size(), QSize(738, 644));
        // The placeholder fills the picture area: white away from its lines, grey on them.
        QVERIFY(SameColour(shot.pixel(8 + 360, 39 + 20), Qt::white, 0));
        // The 8 and 39 are the notebook's position in the window, so the second numbers are
        // coordinates within the picture area.
        QVERIFY(SameColour(shot.pixel(8 + 360, 39 + 288), QColor(215, 215, 215), 0));
        QVERIFY(SameColour(shot.pixel(8 + 719, 39 + 300), Qt::white, 0));
        // Outside it, the window's own background.
        const QColor background = form.palette().color(QPalette::Window);
        // Column 4 lies left of the picture area, which starts at 8, and column 732 lies right of
        // it, inside the window's 738.
        QVERIFY(SameColour(shot.pixel(4, 300), background, 0));
        QVERIFY(SameColour(shot.pixel(732, 300), background, 0));
        // The text of the status bar's second panel shows in the bar's rows and nowhere above.
        const auto darkPixels = [&shot](int top, int bottom) {
            int dark = 0;
            // The lower bound is exclusive. With a first panel 110 wide and a second of 485,
            // columns 112 to 593 stay within the second panel.
            for (int y = top; y < bottom; ++y)
                for (int x = 112; x < 594; ++x)
                    dark += qGray(shot.pixel(x, y)) < 96 ? 1 : 0;
            return dark;
        };
        // Some 48 W's fit in the panel, each with a few dark pixels in its thin strokes.
        QVERIFY2(darkPixels(627, 643) > 100, qPrintable(QString::number(darkPixels(627, 643))));
        // Rows 616 to 623 lie just above the bar, which starts at 625; a single dark pixel there
        // means the text has left its panel.
        QCOMPARE(darkPixels(616, 624), 0);
    }

    void closingWithSetsLoadedDeletesNoFile() {
        RecordingFolder folder;
        QStringList files = folder.CompleteSet("north_0301_2215", Qt::blue);
        // An xml file alone makes an incomplete set, which brings up a question on opening; the No
        // scripted below answers it, and both sets stay loaded.
        files << folder.Plain("south_0301_2230.xml");
        const QStringList before = folder.Listing();
        fDialogs.OpenAnswers = {files};
        fDialogs.QuestionAnswers = {mrNo};
        {
            // The inner scope destroys the form before the folder is listed again, so the check
            // covers destruction as well as closing.
            TForm1 form(&fDialogs);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QTest::mouseClick(form.BitBtn4, Qt::LeftButton);
            QCOMPARE(form.ListOfGroups->GetCount(), 2);
            form.close();
        }
        QCOMPARE(folder.Listing(), before);
    }

    // Assistive technology sees every button, radio button and status panel with its text and
    // state, as the standard widgets offer them.
    void controlsAreExposedToAssistiveTechnology() {
        TForm1 form(&fDialogs);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // This panel is empty at start, so it gets a text here that can be looked for below.
        form.StatusBar1->SetPanelText(1, "No picture found.");
        struct Expected {
            QObject *object;
            QString name;
            bool disabled;
            bool checked;
        };
        const QList<Expected> expected = {
            {form.BitBtn4, "Open files", false, false},
            {form.BitBtn2, "Delete   ", true, false},
            {form.MediaPlayer1, "Play", true, false},
            {form.RadioGroup1->Button(PictureArea::BitmapKind), PictureArea::BitmapKindCaption,
             true, false},
            {form.RadioGroup1->Button(PictureArea::JpegKind), PictureArea::JpegKindCaption, true,
             true},
            {form.StatusBar1->Panel(1), "No picture found.", false, false}};
        for (const Expected &item : expected) {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(item.object);
            QVERIFY(face != nullptr);
            // Widgets may offer their text as name or as value; the first that is not empty is
            // kept, mainly so a failure can print it.
            const QString text = face->text(QAccessible::Name).isEmpty()
                                     ? face->text(QAccessible::Value)
                                     : face->text(QAccessible::Name);
            QVERIFY2(text == item.name || face->text(QAccessible::Value) == item.name ||
                         face->text(QAccessible::Description) == item.name,
                     qPrintable(text));
            // The state flags are bit fields, which cannot bind to the references QCOMPARE takes;
            // the conversion yields plain bools.
            QCOMPARE(bool(face->state().disabled), item.disabled);
            QCOMPARE(bool(face->state().checked), item.checked);
        }
    }
};

// Creates a QApplication, which widgets need, before running the tests.
QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
