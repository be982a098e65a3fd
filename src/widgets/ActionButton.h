#pragma once

#include <QIcon>
#include <QPushButton>

class QAction;

// A push button linked to an action: it shows the action's caption, tooltip and image, is enabled
// exactly when the action is, and triggers the action when pressed. A glyph of its own replaces the
// action's image. The action is not owned.
class ActionButton : public QPushButton {
    Q_OBJECT

public:
    ActionButton(QAction *paAction, QWidget *paParent = nullptr);

    QAction *Action() const { return fAction; }
    // Effects: the button shows paGlyph at paSize logical pixels from now on, whatever its action's
    // image.
    void SetGlyph(const QIcon &paGlyph, const QSize &paSize);

private:
    void FollowAction();

    QAction *fAction;
    bool fOwnGlyph = false;
};
