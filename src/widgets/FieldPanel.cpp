/*
 * Lists names and values in a scrolling grid that is rebuilt on every call. ShowFields empties the
 * grid, adds two labels for each field and puts the one lasting message label in the row below
 * them; ShowMessage takes the same path with no fields. Both labels of a row carry a callback that
 * emits FieldClicked. Texts are elided for the panel's width at the time of the call, and a resize
 * only refits the scroll area.
 */
#include "FieldPanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <functional>

namespace {
// The alpha of 215 out of 255 makes this colour about 84 per cent opaque.
const QColor Backdrop(16, 16, 16, 215);
const QColor NameInk(170, 170, 170);
const QColor ValueInk(255, 255, 255);
const QColor PinnedInk(255, 210, 90);
const QColor QuietInk(150, 150, 150);
constexpr int Margin = 8;
// The names' column at most: the values get the rest.
constexpr int NameColumn = 110;

// A label that tells of a click on it.
class RowLabel : public QLabel {
public:
    RowLabel(const QString &paText, std::function<void()> paClicked, QWidget *paParent)
        : QLabel(paText, paParent), fClicked(std::move(paClicked)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *paEvent) override {
        if (paEvent->button() == Qt::LeftButton)
            fClicked();
        QLabel::mousePressEvent(paEvent);
    }

private:
    std::function<void()> fClicked;
};

// WindowText is the palette role a label draws its text in; the other roles keep their colours.
void Ink(QWidget &paWidget, const QColor &paColour) {
    QPalette palette = paWidget.palette();
    palette.setColor(QPalette::WindowText, paColour);
    paWidget.setPalette(palette);
}
} // namespace

FieldPanel::FieldPanel(QWidget *paParent)
    : QFrame(paParent), fScroll(new QScrollArea(this)), fList(new QWidget),
      fGrid(new QGridLayout(fList)), fMessage(new QLabel(fList)) {
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Backdrop);
    setPalette(palette);
    setAccessibleName(tr("Description"));
    fScroll->setFrameShape(QFrame::NoFrame);
    fScroll->setWidgetResizable(true);
    fScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fScroll->viewport()->setAutoFillBackground(false);
    fList->setAutoFillBackground(false);
    fScroll->setWidget(fList);
    fGrid->setContentsMargins(Margin, Margin, Margin, Margin);
    fGrid->setHorizontalSpacing(Margin);
    fGrid->setVerticalSpacing(2);
    fGrid->setAlignment(Qt::AlignTop);
    fMessage->setWordWrap(true);
    Ink(*fMessage, QuietInk);
    fGrid->addWidget(fMessage, 0, 0, 1, 2);
}

void FieldPanel::Clear() {
    // Taking an item hands it to this loop but does not delete its widget, so both are deleted
    // here. The message label is spared because ShowFields puts it back.
    while (QLayoutItem *item = fGrid->takeAt(0)) {
        if (item->widget() != fMessage)
            delete item->widget();
        delete item;
    }
    fRows = 0;
}

void FieldPanel::ShowFields(const std::vector<Field> &paFields, const QStringList &paPinned,
                            const QString &paNote) {
    Clear();
    fScroll->setGeometry(rect());
    // Three margins go: left, right and the gap between the columns. The scroll bar's width is
    // always set aside, shown or not. A panel 280 wide leaves 280 - 24 - 110 = 146, less the
    // scroll bar.
    const int valueWidth =
        width() - 3 * Margin - NameColumn - fScroll->verticalScrollBar()->sizeHint().width();
    for (const Field &field : paFields) {
        const QString name = field.first;
        // The callback holds its own copy of the full name, so a click reports that and not the
        // elided text, even after paFields is gone.
        const auto clicked = [this, name] { emit FieldClicked(name); };
        auto *nameLabel = new RowLabel(name, clicked, fList);
        const QFontMetrics metrics(nameLabel->font());
        nameLabel->setText(metrics.elidedText(name, Qt::ElideMiddle, NameColumn));
        nameLabel->setToolTip(name);
        Ink(*nameLabel, paPinned.contains(name) ? PinnedInk : NameInk);
        auto *valueLabel = new RowLabel(field.second, clicked, fList);
        valueLabel->setText(metrics.elidedText(field.second, Qt::ElideRight, valueWidth));
        valueLabel->setToolTip(field.second);
        valueLabel->setAccessibleName(name);
        valueLabel->setTextInteractionFlags(Qt::NoTextInteraction);
        Ink(*valueLabel, ValueInk);
        fGrid->addWidget(nameLabel, fRows, 0, Qt::AlignTop | Qt::AlignLeft);
        fGrid->addWidget(valueLabel, fRows, 1, Qt::AlignTop | Qt::AlignLeft);
        ++fRows;
    }
    fMessage->setText(paNote);
    fMessage->setVisible(!paNote.isEmpty());
    // Clear took the message out of the grid, so it is added again across both columns, at row 0
    // when there are no fields.
    fGrid->addWidget(fMessage, fRows, 0, 1, 2);
    fGrid->setColumnStretch(1, 1);
}

void FieldPanel::ShowMessage(const QString &paMessage) {
    ShowFields({}, {}, paMessage);
}

// The row must be below fRows: at fRows itself stands the message, and past it there is no item to
// dereference.
QString FieldPanel::NameAt(int paRow) const {
    return static_cast<QLabel *>(fGrid->itemAtPosition(paRow, 0)->widget())->text();
}

QString FieldPanel::ValueAt(int paRow) const {
    return static_cast<QLabel *>(fGrid->itemAtPosition(paRow, 1)->widget())->text();
}

// No layout manages the scroll area, so it is fitted to the panel by hand.
void FieldPanel::resizeEvent(QResizeEvent *paEvent) {
    QFrame::resizeEvent(paEvent);
    fScroll->setGeometry(rect());
}
