/*
 * Shows a captioned set of radio buttons and reports the user's choice by its index. Every
 * button's toggled signal runs through ButtonToggled, which records the new index and emits
 * Clicked unless SetItemIndex caused the change. Button geometry is computed by hand, once on
 * construction and again on each resize.
 */
#include "RadioGroup.h"

#include <QRadioButton>

RadioGroup::RadioGroup(const QString &paCaption, const QStringList &paItems, int paColumns,
                       QWidget *paParent)
    : QGroupBox(paCaption, paParent), fColumns(qMax(1, paColumns)) {
    for (int index = 0; index < paItems.size(); ++index) {
        auto *button = new QRadioButton(paItems.at(index), this);
        connect(button, &QRadioButton::toggled, this,
                [this, index](bool checked) { ButtonToggled(index, checked); });
        fButtons.append(button);
    }
    PlaceButtons();
}

void RadioGroup::SetItemIndex(int paIndex) {
    if (paIndex < 0 || paIndex >= fButtons.size())
        return;
    // setChecked emits toggled before it returns, so ButtonToggled runs inside that call; the flag
    // keeps it from emitting Clicked.
    fSetting = true;
    fButtons.at(paIndex)->setChecked(true);
    fItemIndex = paIndex;
    fSetting = false;
}

void RadioGroup::ButtonToggled(int paIndex, bool paChecked) {
    // A switch toggles two buttons; the one going off is ignored.
    if (!paChecked || paIndex == fItemIndex)
        return;
    fItemIndex = paIndex;
    if (!fSetting)
        emit Clicked();
}

void RadioGroup::resizeEvent(QResizeEvent *paEvent) {
    QGroupBox::resizeEvent(paEvent);
    PlaceButtons();
}

// Items fill the area under the caption in equal columns, row by row.
void RadioGroup::PlaceButtons() {
    if (fButtons.isEmpty())
        return;
    const QRect area = contentsRect();
    // Rounded up so a partly filled last row counts: 5 items in 2 columns give 3 rows.
    const int rows = static_cast<int>((fButtons.size() + fColumns - 1) / fColumns);
    const int columnWidth = area.width() / fColumns;
    const int rowHeight = area.height() / rows;
    for (int index = 0; index < fButtons.size(); ++index) {
        const int column = index % fColumns;
        const int row = index / fColumns;
        fButtons.at(index)->setGeometry(area.left() + column * columnWidth + 1,
                                        area.top() + row * rowHeight, columnWidth - 1, rowHeight);
    }
}
