/*
 * Lays out a row of text labels by hand, without a Qt layout: the constructor and each resize call
 * PlacePanels, which sets every geometry from the stored widths.
 */
#include "StatusBar.h"

#include <QLabel>
#include <QSizeGrip>

StatusBar::StatusBar(const QList<int> &paPanelWidths, QWidget *paParent)
    : QWidget(paParent), fWidths(paPanelWidths), fGrip(new QSizeGrip(this)) {
    for (int index = 0; index < fWidths.size(); ++index) {
        auto *panel = new QLabel(this);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        panel->setTextFormat(Qt::PlainText);
        panel->setAccessibleDescription(QStringLiteral("Status panel %1").arg(index + 1));
        fPanels.append(panel);
    }
    PlacePanels();
}

QString StatusBar::PanelText(int paIndex) const {
    return fPanels.at(paIndex)->text();
}

void StatusBar::SetPanelText(int paIndex, const QString &paText) {
    QLabel *panel = fPanels.at(paIndex);
    if (panel->text() == paText)
        return;
    // Stored before the signal, so a receiver reading PanelText gets the new text.
    panel->setText(paText);
    emit TextChanged();
}

void StatusBar::resizeEvent(QResizeEvent *paEvent) {
    QWidget::resizeEvent(paEvent);
    PlacePanels();
}

void StatusBar::PlacePanels() {
    const int gripWidth = fGrip->sizeHint().width();
    int left = 0;
    for (int index = 0; index < fPanels.size(); ++index) {
        const bool last = index + 1 == fPanels.size();
        // With widths 100, 50 and 80, a bar of 300 gives the last panel 150; a bar of 200 leaves
        // it 80, running past the edge.
        const int width = last ? qMax(fWidths.at(index), this->width() - left) : fWidths.at(index);
        fPanels.at(index)->setGeometry(left, 0, width, height());
        left += width;
    }
    fGrip->setGeometry(width() - gripWidth, 0, gripWidth, height());
    // The grip was created before the panels, so it would otherwise lie beneath the last one.
    fGrip->raise();
}
