// The picture area alone on the whole screen: reviewing a 1080p still at its own size, or a
// 4000 x 3000 one fitted to the screen, instead of 720 x 576 of it.
#include "FullScreen.h"

#include "FileNames.h"
#include "FullScreenText.h"
#include "Group.h"
#include "KeyTable.h"
#include "OneHeap.h"
#include "RingOrder.h"
#include "StatusBar.h"
#include "ViewHost.h"
#include "WindowText.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {
// The status bar's panels the foot line tells: the completeness note and the third panel.
constexpr int CompletenessPanel = 0;
constexpr int NotePanel = 2;
constexpr int FootPadding = 3;

// The full-screen window. The keys no widget of it takes reach the main window, as they would
// there (Z held looks closer); closing it only leaves full screen.
class ScreenWindow : public QWidget {
public:
    ScreenWindow(QWidget &paWindow, std::function<void()> paLeave)
        : QWidget(&paWindow, Qt::Window), fWindow(paWindow), fLeave(std::move(paLeave)) {}

protected:
    void keyPressEvent(QKeyEvent *paEvent) override { Pass(paEvent); }
    void keyReleaseEvent(QKeyEvent *paEvent) override { Pass(paEvent); }
    void closeEvent(QCloseEvent *paEvent) override {
        paEvent->ignore();
        fLeave();
    }

private:
    void Pass(QKeyEvent *paEvent) {
        QKeyEvent passed(paEvent->type(), paEvent->key(), paEvent->modifiers(), paEvent->text(),
                         paEvent->isAutoRepeat(), static_cast<quint16>(paEvent->count()));
        QCoreApplication::sendEvent(&fWindow, &passed);
        paEvent->setAccepted(passed.isAccepted());
    }

    QWidget &fWindow;
    std::function<void()> fLeave;
};
} // namespace

FullScreen::FullScreen(ViewHost &paHost, QWidget &paArea, const StatusBar &paBar, PlaceArea paPlace,
                       std::vector<const WindowView *> paEscapeOver, QWidget &paWindow)
    : QObject(&paWindow), ToggleFullScreen(nullptr), LeaveFullScreen(nullptr), fHost(paHost),
      fArea(paArea), fBar(paBar), fPlace(std::move(paPlace)), fEscapeOver(std::move(paEscapeOver)),
      fWindow(paWindow) {
    using Key = KeyTable::Command;
    ToggleFullScreen = fHost.AddKey(Key::ToggleFullScreen, [this] { ToggleFullScreenExecute(); });
    ToggleFullScreen->setText(QString::fromUtf8(FullScreenText::MenuText));
    ToggleFullScreen->setCheckable(true);
    fHost.AddToMenu(*ToggleFullScreen);
    LeaveFullScreen = fHost.AddKey(Key::LeaveFullScreen, [this] {
        if (fUp)
            ToggleFullScreenExecute();
    });
    connect(&fBar, &StatusBar::TextChanged, this, [this] { FillFoot(); });
    fWindow.installEventFilter(this);
}

void FullScreen::ToggleFullScreenExecute() {
    if (fUp)
        Close();
    else
        Open();
    ToggleFullScreen->setChecked(fUp);
    fHost.ShowSet(fHost.ShownSet());
    FillFoot();
}

void FullScreen::MakeScreen() {
    Screen = new ScreenWindow(fWindow, [this] {
        if (fUp)
            fHost.Run([this] { ToggleFullScreenExecute(); });
    });
    Screen->setAccessibleName(QString::fromUtf8(FullScreenText::MenuText));
    // The picture stands centred on black.
    QPalette black = Screen->palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    Screen->setPalette(black);
    Screen->setAutoFillBackground(true);
    Foot = new QLabel(Screen);
    Foot->setTextFormat(Qt::PlainText);
    Foot->setAccessibleName(QStringLiteral("Foot"));
    Foot->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 170); color: white; "
                                       "padding: 0 8px;"));
    // The window's keys work there as in the window.
    Screen->addActions(fWindow.actions());
    // What full screen's pictures held goes back to the system once its window is gone too.
    connect(Screen, &QObject::destroyed, this,
            [] { QTimer::singleShot(0, [] { GiveBackFreeMemory(); }); });
}

void FullScreen::Open() {
    MakeScreen();
    const QScreen *screen = fWindow.screen();
    const QRect whole = screen != nullptr ? screen->geometry() : QRect(QPoint(), fArea.size());
    fHomeParent = fArea.parentWidget();
    fHome = fArea.geometry();
    fUp = true;
    Screen->setGeometry(whole);
    fArea.setParent(Screen);
    fArea.setGeometry(QRect(QPoint(), whole.size()));
    fPlace(whole.size(), true);
    fArea.show();
    const int footHeight = Foot->fontMetrics().height() + 2 * FootPadding;
    Foot->setGeometry(0, whole.height() - footHeight, whole.width(), footHeight);
    Foot->raise();
    Screen->showFullScreen();
    Screen->raise();
    Screen->activateWindow();
    fArea.setFocus(Qt::OtherFocusReason);
}

void FullScreen::Close() {
    fUp = false;
    Screen->hide();
    fArea.setParent(fHomeParent);
    fArea.setGeometry(fHome);
    fPlace(fHome.size(), false);
    fArea.show();
    // Its closing may be what brought us here.
    Screen->deleteLater();
    Screen = nullptr;
    Foot = nullptr;
    fWindow.activateWindow();
    fArea.setFocus(Qt::OtherFocusReason);
}

void FullScreen::EnableKeys(bool paSetShown, bool paLockedOut) {
    // As the walking keys: not while a clip is open, whose picture stays where it plays.
    const bool enabled = paSetShown && !paLockedOut;
    ToggleFullScreen->setEnabled(enabled);
    // Esc is the storyboard's and the clip's first.
    const WindowView *up = fHost.ViewUp();
    LeaveFullScreen->setEnabled(
        enabled && (up == nullptr ||
                    std::find(fEscapeOver.begin(), fEscapeOver.end(), up) != fEscapeOver.end()));
}

void FullScreen::FillFoot() {
    if (!fUp)
        return;
    QString place;
    if (const tGroup *shown = fHost.ShownSet()) {
        RingOrder &positions = fHost.Positions();
        place = WindowText::PlaceFor(WindowText::SetName(shown->Prefix()),
                                     positions.PositionOf(shown) + 1, positions.Count());
    }
    QString note = fBar.PanelText(NotePanel);
    if (note == QLatin1String(WindowText::FixedPanelText))
        note.clear();
    Foot->setText(FullScreenText::Foot({place, fBar.PanelText(CompletenessPanel), note}));
    Screen->setWindowTitle(fWindow.windowTitle());
}

bool FullScreen::eventFilter(QObject *paWatched, QEvent *paEvent) {
    if (paWatched == &fWindow && paEvent->type() == QEvent::WindowTitleChange)
        FillFoot();
    return QObject::eventFilter(paWatched, paEvent);
}
