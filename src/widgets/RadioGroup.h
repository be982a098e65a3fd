#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QRadioButton;

// A captioned group of radio buttons laid out in columns. Clicked fires when the user picks an
// item that was not chosen yet, never for the item already chosen nor for SetItemIndex.
class RadioGroup : public QGroupBox {
    Q_OBJECT

public:
    RadioGroup(const QString &paCaption, const QStringList &paItems, int paColumns,
               QWidget *paParent = nullptr);

    int ItemIndex() const { return fItemIndex; }
    // Chooses an item without firing Clicked; an index that names no item changes nothing.
    void SetItemIndex(int paIndex);
    QRadioButton *Button(int paIndex) const { return fButtons.at(paIndex); }

signals:
    void Clicked();

protected:
    void resizeEvent(QResizeEvent *paEvent) override;
    void changeEvent(QEvent *paEvent) override;

private:
    void PlaceButtons();
    void ButtonToggled(int paIndex, bool paChecked);

    QList<QRadioButton *> fButtons; // owned by this widget through Qt's parent chain
    int fColumns;
    int fItemIndex = -1;
    bool fSetting = false;
};
