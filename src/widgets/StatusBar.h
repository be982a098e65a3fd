#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QSizeGrip;

// A bar of plain left-aligned text panels of fixed widths, the last one reaching the right edge,
// with a size grip at its right end.
class StatusBar : public QWidget {
    Q_OBJECT

public:
    StatusBar(const QList<int> &paPanelWidths, QWidget *paParent = nullptr);

    QString PanelText(int paIndex) const;
    void SetPanelText(int paIndex, const QString &paText);
    // The label that shows a panel, for its geometry and accessibility.
    QLabel *Panel(int paIndex) const { return fPanels.at(paIndex); }

signals:
    // A panel's text changed.
    void TextChanged();

protected:
    void resizeEvent(QResizeEvent *paEvent) override;

private:
    void PlacePanels();

    QList<int> fWidths;
    QList<QLabel *> fPanels; // owned by this widget through Qt's parent chain
    QSizeGrip *fGrip;
};
