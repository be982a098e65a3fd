#pragma once

#include <QImage>
#include <QSize>
#include <QWidget>

#include <vector>

// What one cell of the grid shows.
struct GridCell {
    enum class Content {
        Empty,       // nothing: past the last item
        Waiting,     // a picture to come, said quietly
        Picture,     // Picture, centred, at its size in device-independent pixels
        Placeholder, // the crossed placeholder
    };
    Content Shows = Content::Empty;
    QImage Picture;
    bool RedFrame = false; // framed as the single view frames an incomplete set
    bool Ticked = false;   // carries the mark: a tint and a tick
    bool Seen = false;     // a quiet dot at the caption strip's left end
    bool Kept = false;     // a badge (KeptText) in the bottom-left corner, above the strip
    QString Caption;       // in small text on a strip at the cell's foot, elided in the middle
    // In small text on a dark box in the bottom-right corner, above the strip: cameras burn their
    // clock in at the top-left.
    QString Label;
};

// A grid of equal cells filling the widget, row by row, drawing the cells it is given, one of them
// highlighted as the cursor: framed left, right and below and its caption's strip coloured, so the
// top rows of its picture, where cameras burn in their clock, stay in sight. Clicks on a cell are
// handed on as signals; it keeps no other state.
class OverviewGrid : public QWidget {
    Q_OBJECT

public:
    // Requires: paColumns, paRows >= 1, paCell non-empty. The widget is sized to hold them.
    OverviewGrid(int paColumns, int paRows, QSize paCell, QWidget *paParent = nullptr);

    int CellCount() const { return fColumns * fRows; }
    QSize CellSize() const { return fCellSize; }
    // Requires: paCell non-empty. Effects: the cells take that size, the widget sized to hold them.
    void SetCellSize(QSize paCell);
    // Requires: 0 <= paIndex < CellCount().
    const GridCell &Cell(int paIndex) const { return fCells.at(paIndex); }
    // Effects: paCells are shown from the first cell on; cells past them are Empty.
    void SetCells(std::vector<GridCell> paCells);
    // Requires: 0 <= paIndex < CellCount(). Effects: that cell alone changes.
    void SetCell(int paIndex, GridCell paCell);
    // The highlighted cell, or -1 for none.
    int Cursor() const { return fCursor; }
    void SetCursor(int paIndex);
    // The cell under paPoint in widget coordinates, or -1 outside every cell.
    int CellAt(QPoint paPoint) const;
    // The rectangle of cell paIndex in widget coordinates.
    QRect CellRect(int paIndex) const;

    // The cursor's frame and the mark's colours, for whoever checks what is drawn.
    static const QColor CursorColour;
    static const QColor MarkColour;
    static const QColor SeenColour;
    static const QColor KeptColour;
    // What a kept set's badge says, in the overview and over the single view's picture.
    static constexpr char KeptText[] = "Kept";
    static constexpr int CursorWidth = 5;
    static const QColor CaptionStripColour;
    // The caption strip's height at the foot of every cell.
    int CaptionHeight() const;
    // What a Waiting cell says, small and grey.
    static constexpr char WaitingText[] = "Reading\u2026";

signals:
    // A left click on cell paIndex, with the keyboard modifiers held.
    void CellClicked(int paIndex, Qt::KeyboardModifiers paModifiers);
    // A left double-click on cell paIndex.
    void CellDoubleClicked(int paIndex);

protected:
    void paintEvent(QPaintEvent *paEvent) override;
    void mousePressEvent(QMouseEvent *paEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *paEvent) override;

private:
    void PaintCell(QPainter &paPainter, int paIndex) const;

    const int fColumns;
    const int fRows;
    QSize fCellSize;
    std::vector<GridCell> fCells; // always CellCount() of them
    int fCursor = -1;
};
