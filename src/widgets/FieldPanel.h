#pragma once

#include <QFrame>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QGridLayout;
class QLabel;
class QScrollArea;

// A dark panel of named values in two columns, legible over any picture: long values elided with
// the whole in a tooltip, the list scrolling when long, a quiet line instead when there is nothing
// to list. Its labels are the text a screen reader reads. A click on a row names its field.
class FieldPanel : public QFrame {
    Q_OBJECT
public:
    using Field = std::pair<QString, QString>;

    explicit FieldPanel(QWidget *paParent = nullptr);

    // Effects: paFields listed in their order, those named in paPinned marked, paNote (none when
    // empty) quietly below them.
    void ShowFields(const std::vector<Field> &paFields, const QStringList &paPinned,
                    const QString &paNote);
    // Effects: paMessage alone, quietly.
    void ShowMessage(const QString &paMessage);
    // The rows shown, for whoever checks what the panel says.
    int RowCount() const { return fRows; }
    // Requires: 0 <= paRow < RowCount(). The row's name and value as shown (elided).
    QString NameAt(int paRow) const;
    QString ValueAt(int paRow) const;

    // The panel's width in the picture area.
    static constexpr int Width = 280;

signals:
    // The row of field paName was clicked.
    void FieldClicked(const QString &paName);

protected:
    void resizeEvent(QResizeEvent *paEvent) override;

private:
    // Effects: every row goes.
    void Clear();

    QScrollArea *fScroll; // owned through Qt's parent chain
    QWidget *fList;       // likewise
    QGridLayout *fGrid;   // owned by fList
    QLabel *fMessage;     // owned by fList
    int fRows = 0;
};
