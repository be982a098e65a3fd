/*
 * Wraps a set of radio buttons and tells a user's choice from one made by code. Both ways of
 * choosing end in a button's toggled signal, which reaches ButtonToggled with the button's index;
 * fSetting, raised by SetItemIndex, marks the change as coming from code. The buttons are placed
 * by hand, again after a resize or a change of font or style.
 */
#include "RadioGroup.h"

#include <QEvent>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>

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
    // setChecked calls ButtonToggled before it returns, so the flag must be up around it to hold
    // back Clicked.
    fSetting = true;
    fButtons.at(paIndex)->setChecked(true);
    fItemIndex = paIndex;
    fSetting = false;
}

void RadioGroup::ButtonToggled(int paIndex, bool paChecked) {
    // A new choice toggles two buttons, the old one off and the new one on; only the one switched
    // on counts.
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

void RadioGroup::changeEvent(QEvent *paEvent) {
    QGroupBox::changeEvent(paEvent);
    if (paEvent->type() == QEvent::FontChange || paEvent->type() == QEvent::StyleChange)
        PlaceButtons();
}

// Items fill the inside of the frame below the caption in equal columns, row by row. The style's
// contents margins are not kept: in a group one line high they would cut the items' captions.
void RadioGroup::PlaceButtons() {
    if (fButtons.isEmpty())
        return;
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    QRect area = rect().adjusted(frame, frame, -frame, -frame);
    if (!title().isEmpty()) {
        const QRect caption =
            style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
        area.setTop(qMax(area.top(), caption.bottom() + 1));
    }
    // Rounds up, so that 5 items in 2 columns get (5 + 2 - 1) / 2 = 3 rows.
    const int rows = static_cast<int>((fButtons.size() + fColumns - 1) / fColumns);
    const int columnWidth = area.width() / fColumns;
    const int rowHeight = area.height() / rows;
    for (int index = 0; index < fButtons.size(); ++index) {
        const int column = index % fColumns;
        const int row = index / fColumns;
        // The left pixel of a column stays free, and the width is one less to make up for it.
        fButtons.at(index)->setGeometry(area.left() + column * columnWidth + 1,
                                        area.top() + row * rowHeight, columnWidth - 1, rowHeight);
    }
}
