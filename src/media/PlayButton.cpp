/*
 * Derives the button's whole face from one question, whether the followed clip is open. The clip's
 * ModeChanged leads through FollowClip to UpdateFace, which records the state it has drawn in
 * fStopShown. A press changes nothing here; it only emits the signal that fits the clip's state at
 * that moment.
 */
#include "PlayButton.h"

#include "PlayedClip.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A black shape on a transparent ground: the triangle of Play or the square of Stop.
QPixmap Glyph(const QColor &paColour, bool paStop) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    if (paStop) {
        shape.addRect(4, 4, 8, 8);
    } else {
        shape.moveTo(4, 2);
        shape.lineTo(13, 8);
        shape.lineTo(4, 14);
        shape.closeSubpath();
    }
    painter.fillPath(shape, paColour);
    return pixmap;
}

// Black, grey while the button is disabled (the style's own greying barely changes black).
QIcon GlyphIcon(bool paStop) {
    QIcon icon(Glyph(QColor(0, 0, 0), paStop));
    icon.addPixmap(Glyph(QColor(160, 160, 160), paStop), QIcon::Disabled);
    return icon;
}

} // namespace

PlayButton::PlayButton(QWidget *paParent) : QToolButton(paParent) {
    setObjectName(QStringLiteral("PlayButton"));
    setFocusPolicy(Qt::TabFocus);
    SetToolTips(tr("Play"), tr("Stop"));
    connect(this, &QToolButton::clicked, this, [this] {
        if (IsStop())
            emit StopClick();
        else
            emit Click();
    });
}

void PlayButton::Follow(PlayedClip *paClip) {
    // Without this, the previous clip's mode changes would go on reaching FollowClip.
    if (fClip)
        fClip->disconnect(this);
    fClip = paClip;
    if (fClip)
        connect(fClip, &PlayedClip::ModeChanged, this, &PlayButton::FollowClip);
    UpdateFace();
}

void PlayButton::SetToolTips(const QString &paPlay, const QString &paStop) {
    fPlayTip = paPlay;
    fStopTip = paStop;
    UpdateFace();
}

bool PlayButton::IsStop() const {
    return fClip && fClip->IsOpen();
}

void PlayButton::FollowClip() {
    // ModeChanged also comes for pauses and resumes, where the clip stays open and the icons need
    // no redrawing.
    if (IsStop() != fStopShown)
        UpdateFace();
}

void PlayButton::UpdateFace() {
    fStopShown = IsStop();
    // Only enables: turning back to Play leaves the enabled state as it is.
    if (fStopShown)
        setEnabled(true);
    setIcon(GlyphIcon(fStopShown));
    setToolTip(fStopShown ? fStopTip : fPlayTip);
    setAccessibleName(fStopShown ? tr("Stop") : tr("Play"));
}
