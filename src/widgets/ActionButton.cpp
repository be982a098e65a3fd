/*
 * Mirrors a QAction in a push button: the action's changed signal refreshes the button, and a
 * click triggers the action.
 */
#include "ActionButton.h"

#include <QAction>

ActionButton::ActionButton(QAction *paAction, QWidget *paParent)
    : QPushButton(paParent), fAction(paAction) {
    connect(fAction, &QAction::changed, this, &ActionButton::FollowAction);
    connect(this, &QPushButton::clicked, fAction, [this] { fAction->trigger(); });
    FollowAction();
}

void ActionButton::SetGlyph(const QIcon &paGlyph, const QSize &paSize) {
    fOwnGlyph = true;
    setIcon(paGlyph);
    setIconSize(paSize);
}

void ActionButton::FollowAction() {
    setText(fAction->text());
    setToolTip(fAction->toolTip());
    setEnabled(fAction->isEnabled());
    // Without this check, the action's next change would replace the glyph set by SetGlyph.
    if (!fOwnGlyph) {
        setIcon(fAction->icon());
        setIconSize(QSize(16, 16));
    }
}
