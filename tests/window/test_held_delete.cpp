// A held Del deletes once, in every view and by every way a key reaches the window: its
// auto-repeat is no press. The walking keys held go on repeating.
#include "LookCloser.h"
#include "OverviewGrid.h"
#include "OverviewText.h"
#include "OverviewView.h"
#include "PictureKeys.h"
#include "StatusBar.h"
#include "StoryboardView.h"
#include "WindowTestSupport.h"

#include <QKeyEvent>

namespace {
// A key held for half a second repeats about a dozen times.
constexpr int HeldRepeats = 12;
constexpr int SetCount = 8;

// How a key event reaches the window.
enum class Route {
    WindowSystem, // as the platform delivers it: shortcuts first, then the focus widget
    Shortcut,     // QTest's widget events: the shortcut override, then the widget
    Sent,         // a QKeyEvent sent to the window itself
};

enum class View {
    Single,
    LookingCloser,          // the single view while Z is held
    Overview,               // nothing marked: the cursor's set goes
    OverviewMarked,         // two sets marked, the question answered Yes
    Storyboard,             // over the single view
    StoryboardOverOverview, // S pressed in the overview
};
} // namespace

Q_DECLARE_METATYPE(Route)
Q_DECLARE_METATYPE(View)

class HeldDeleteTest : public WindowTestBase {
    Q_OBJECT

private:
    void Send(Route paRoute, Qt::Key paKey, bool paPress, bool paRepeat) {
        const QEvent::Type type = paPress ? QEvent::KeyPress : QEvent::KeyRelease;
        switch (paRoute) {
        case Route::WindowSystem:
            qt_handleKeyEvent(fForm->windowHandle(), type, paKey, Qt::NoModifier, QString(),
                              paRepeat);
            break;
        case Route::Shortcut:
            QTest::simulateEvent(fForm, paPress, paKey, Qt::NoModifier, QString(), paRepeat);
            break;
        case Route::Sent: {
            QKeyEvent event(type, paKey, Qt::NoModifier, QString(), paRepeat);
            QApplication::sendEvent(fForm, &event);
            break;
        }
        }
        QCoreApplication::processEvents();
    }
    // Effects: paKey pressed, held through paRepeats of the key's auto-repeat (each a release and
    // a press marked as repeated, as X11 delivers them), then let go.
    void Hold(Route paRoute, Qt::Key paKey, int paRepeats) {
        Send(paRoute, paKey, true, false);
        for (int repeat = 0; repeat < paRepeats; ++repeat) {
            Send(paRoute, paKey, false, true);
            Send(paRoute, paKey, true, true);
        }
        Send(paRoute, paKey, false, false);
    }
    void OpenSets() {
        QStringList files;
        for (int set = 0; set < SetCount; ++set)
            files << fFolder->CompleteSet(QStringLiteral("cam_%1_1200").arg(set),
                                          QColor::fromHsv(set * 40, 255, 255));
        fDialogs.OpenAnswers = {files};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        QCOMPARE(fForm->ListOfGroups->GetCount(), SetCount);
    }
    void Reach(Route paRoute, View paView) {
        // The third set is shown, so that a walk either way has room.
        fForm->NextGroup->trigger();
        fForm->NextGroup->trigger();
        switch (paView) {
        case View::Single:
            break;
        case View::LookingCloser:
            Send(paRoute, PictureKeys::LookCloser, true, false);
            QVERIFY(fForm->Closer->IsLookingCloser());
            break;
        case View::OverviewMarked:
            fForm->Overview->ToggleOverview->trigger();
            QTest::keyClick(fForm, Qt::Key_Space);
            QTest::keyClick(fForm, Qt::Key_Right);
            QTest::keyClick(fForm, Qt::Key_Space);
            QCOMPARE(fForm->StatusBar1->PanelText(2), OverviewText::Marked(2));
            break;
        case View::Overview:
            fForm->Overview->ToggleOverview->trigger();
            break;
        case View::StoryboardOverOverview:
            fForm->Overview->ToggleOverview->trigger();
            fForm->Storyboard->ToggleStoryboard->trigger();
            break;
        case View::Storyboard:
            fForm->Storyboard->ToggleStoryboard->trigger();
            break;
        }
    }
    int Position() const { return Prefixes(*fForm).indexOf(ActivePrefix()); }
    QString ActivePrefix() const { return QString::fromStdU16String(fForm->ActiveGroup->Prefix()); }
    // Every view, by every route; paMarks adds the overview with marks.
    void AddRows(bool paMarks) {
        const std::pair<const char *, Route> routes[] = {{"window system", Route::WindowSystem},
                                                         {"shortcut", Route::Shortcut},
                                                         {"sent", Route::Sent}};
        const std::pair<const char *, View> views[] = {
            {"single view", View::Single},
            {"looking closer", View::LookingCloser},
            {"overview", View::Overview},
            {"overview with marks", View::OverviewMarked},
            {"storyboard", View::Storyboard},
            {"storyboard over the overview", View::StoryboardOverOverview}};
        for (const auto &[viewName, view] : views)
            for (const auto &[routeName, route] : routes)
                if (paMarks || view != View::OverviewMarked)
                    QTest::addRow("%s, %s", viewName, routeName) << view << route;
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() {
        CloseWindow();
        QVERIFY2(fDialogs.Errors.isEmpty(), qPrintable(fDialogs.Errors.join('\n')));
    }

    // One press deletes what one Del deletes; the dozen repeats after it delete nothing and ask
    // nothing, and the view stays.
    void heldDeleteDeletesOnce_data() {
        QTest::addColumn<View>("view");
        QTest::addColumn<Route>("route");
        AddRows(true);
    }
    void heldDeleteDeletesOnce() {
        QFETCH(View, view);
        QFETCH(Route, route);
        OpenSets();
        Reach(route, view);
        const bool marked = view == View::OverviewMarked;
        QStringList expected = Prefixes(*fForm);
        expected.removeAt(2);
        if (marked)
            expected.removeAt(2);
        const bool overview = fForm->IsOverviewShown();
        const bool storyboard = fForm->IsStoryboardShown();
        if (marked)
            fDialogs.QuestionAnswers = {mrYes};

        Hold(route, Qt::Key_Delete, HeldRepeats);

        QCOMPARE(Prefixes(*fForm), expected);
        QCOMPARE(fDialogs.Questions.size(), marked ? 1 : 0);
        QCOMPARE(ActivePrefix(), expected.at(2));
        QCOMPARE(fForm->IsOverviewShown(), overview);
        QCOMPARE(fForm->IsStoryboardShown(), storyboard);
        if (view == View::LookingCloser)
            Send(route, PictureKeys::LookCloser, false, false);
        // Each press is a press of its own.
        Hold(route, Qt::Key_Delete, 0);
        QCOMPARE(fForm->ListOfGroups->GetCount(), expected.size() - 1);
        CarryOutDeletes();
    }

    // Page Down held walks a set a repeat, in each view; the overview's arrows too.
    void walkingKeysRepeat_data() {
        QTest::addColumn<View>("view");
        QTest::addColumn<Route>("route");
        AddRows(false);
    }
    void walkingKeysRepeat() {
        QFETCH(View, view);
        QFETCH(Route, route);
        OpenSets();
        Reach(route, view);
        const bool overview = fForm->IsOverviewShown();
        // Page Down moves a page in the overview, which eight sets fill but half: the arrows walk
        // it. Three repeats walk three sets past the press, and End stops the walk at the last.
        const Qt::Key on = overview ? Qt::Key_Right : Qt::Key_PageDown;
        const Qt::Key back = overview ? Qt::Key_Left : Qt::Key_PageUp;
        Hold(route, on, 3);
        QCOMPARE(Position(), 6);
        Hold(route, back, 2);
        QCOMPARE(Position(), 3);
        Hold(route, on, HeldRepeats);
        QCOMPARE(Position(), SetCount - 1);
        if (overview) {
            Hold(route, Qt::Key_Up, 1);
            QCOMPARE(Position(), std::max(0, SetCount - 1 - 2 * PictureArea::OverviewColumns));
        }
        if (view == View::LookingCloser)
            Send(route, PictureKeys::LookCloser, false, false);
        QCOMPARE(fForm->ListOfGroups->GetCount(), SetCount);
    }
};

QTEST_MAIN(HeldDeleteTest)
#include "test_held_delete.moc"
