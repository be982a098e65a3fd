#pragma once

#include <QPointer>
#include <QString>
#include <QToolButton>

class PlayedClip;

// The Play/Stop button: Play while its clip is closed, Stop while it is open or opening, and a
// press tells which it was; only the receiver opens or closes the clip. Its look, tooltip and
// accessible name follow the clip. A clip that opens turns the button enabled, whatever had
// disabled it (the window while it plays): Stop can always be pressed.
class PlayButton : public QToolButton {
    Q_OBJECT
public:
    explicit PlayButton(QWidget *paParent = nullptr);

    // Effects: the button follows paClip from now on, or no clip (always Play) when none; it does
    // not own it.
    void Follow(PlayedClip *paClip);
    // The button's tooltips while it plays and while it stops.
    void SetToolTips(const QString &paPlay, const QString &paStop);
    // True while the button is Stop.
    bool IsStop() const;

    QSize sizeHint() const override { return {29, 25}; }

signals:
    // Play was pressed. Nothing plays unless the receiver opens and plays a clip.
    void Click();
    // Stop was pressed. The clip plays on unless the receiver closes it.
    void StopClick();

private:
    // Effects: the button turns Stop or Play when the clip has opened or closed.
    void FollowClip();
    void UpdateFace();

    QPointer<PlayedClip> fClip; // followed, not owned
    bool fStopShown = false;
    QString fPlayTip;
    QString fStopTip;
};
