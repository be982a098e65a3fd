#pragma once

#include "WindowPart.h"

#include <QObject>
#include <QRect>
#include <QSize>

#include <functional>
#include <vector>

class QAction;
class QLabel;
class QWidget;
class StatusBar;
class ViewHost;
class WindowView;

// F11: the picture area alone on the whole screen the window is on, in a window of its own, the
// main window left as it stands behind it; F11 again, or Esc where no view takes it, brings the
// area back on the same set and view. Every view and key works there as in the window: it holds
// the area the views come up in.
class FullScreen : public QObject, public WindowPart {
    Q_OBJECT
public:
    // How the window lays out the area's pictures at a size, full screen or not.
    using PlaceArea = std::function<void(QSize paSize, bool paFull)>;

    // paHost, paArea (the picture area, taken into the screen while up), paBar and paWindow
    // outlive this; paPlace lays the area out; Esc leaves from the single view and from the views
    // of paEscapeOver.
    FullScreen(ViewHost &paHost, QWidget &paArea, const StatusBar &paBar, PlaceArea paPlace,
               std::vector<const WindowView *> paEscapeOver, QWidget &paWindow);

    // The full-screen window while it is up, else none; owned by paWindow through Qt's parents,
    // made anew each time, so that nothing of it is held in the window.
    QWidget *Screen = nullptr;
    QLabel *Foot = nullptr;    // the line at its foot; owned by Screen
    QAction *ToggleFullScreen; // F11 and the picture area's menu; owned by the window
    QAction *LeaveFullScreen;  // Esc; owned by the window

    bool IsUp() const { return fUp; }
    // Effects: the area goes to the whole screen the window is on, or comes back to the window;
    // the shown set is shown again in the view that is up.
    void ToggleFullScreenExecute();
    // Effects: the foot line tells the shown set's name and place and what the status bar tells.
    void FillFoot();

    void EnableKeys(bool paSetShown, bool paLockedOut) override;

protected:
    bool eventFilter(QObject *paWatched, QEvent *paEvent) override;

private:
    // Effects: Screen and Foot are made, black, the keys' shortcuts on them.
    void MakeScreen();
    void Open();
    void Close();

    ViewHost &fHost;
    QWidget &fArea;
    const StatusBar &fBar;
    PlaceArea fPlace;
    std::vector<const WindowView *> fEscapeOver; // only compared
    QWidget &fWindow;
    bool fUp = false;
    QWidget *fHomeParent = nullptr; // where the area stands in the window; not owned
    QRect fHome;
};
