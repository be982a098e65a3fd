/*
 * Draws a fixed number of equal cells and turns mouse positions back into cell indexes. CellRect
 * and CellAt work from the same column count and cell size, so what is painted and what is clicked
 * agree. The setters store data and request a repaint; paintEvent later hands the touched cells to
 * PaintCell, which reads the stored cell and the cursor. A click is only signalled: the cursor
 * moves when SetCursor is called.
 */
#include "OverviewGrid.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

const QColor OverviewGrid::CursorColour(0, 120, 215);
const QColor OverviewGrid::MarkColour(0, 150, 70);
// Alpha 170 of 255 is two thirds opaque, so the picture stays faintly visible under the strip.
const QColor OverviewGrid::CaptionStripColour(0, 0, 0, 170);
const QColor OverviewGrid::SeenColour(170, 170, 170);
const QColor OverviewGrid::KeptColour(235, 175, 0);

namespace {
const QColor Background(64, 64, 64);
const QColor White(255, 255, 255);
const QColor PlaceholderGrey(215, 215, 215);
const QColor WaitingInk(150, 150, 150);
const QColor FrameRed(255, 0, 0);
// The tint over a marked cell lets the picture show through; the tick's disc reads on any picture,
// grey ones too, by its white rim.
constexpr int MarkTintAlpha = 90;
constexpr int TickDiameter = 28;
constexpr int TickMargin = 8;
constexpr int RedFrameWidth = 3;
constexpr int SeenDiameter = 6;
// Captions are smaller than the window's text: a cell is 180 pixels wide.
constexpr qreal CaptionScale = 0.875;
constexpr int CaptionPadding = 4;

// A 12 point font becomes 10.5 points. A font set in pixels reports a point size of -1 and is
// returned unscaled.
QFont CaptionFont(const QFont &paFont) {
    QFont font = paFont;
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * CaptionScale);
    return font;
}
} // namespace

OverviewGrid::OverviewGrid(int paColumns, int paRows, QSize paCell, QWidget *paParent)
    : QWidget(paParent), fColumns(paColumns), fRows(paRows), fCellSize(paCell),
      fCells(static_cast<std::size_t>(paColumns * paRows)) {
    resize(paCell.width() * paColumns, paCell.height() * paRows);
    setAccessibleName(QStringLiteral("Overview"));
    // Qt no longer clears the background before painting, so PaintCell must fill its whole
    // rectangle or old pixels would remain.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void OverviewGrid::SetCellSize(QSize paCell) {
    // CellAt divides by this size, so neither side may be zero.
    Q_ASSERT(!paCell.isEmpty());
    if (paCell == fCellSize)
        return;
    fCellSize = paCell;
    resize(paCell.width() * fColumns, paCell.height() * fRows);
    update();
}

void OverviewGrid::SetCells(std::vector<GridCell> paCells) {
    // Pads a short list with Empty cells and drops any surplus, keeping the count that paintEvent
    // indexes by.
    paCells.resize(fCells.size());
    fCells = std::move(paCells);
    update();
}

void OverviewGrid::SetCell(int paIndex, GridCell paCell) {
    fCells.at(static_cast<std::size_t>(paIndex)) = std::move(paCell);
    update(CellRect(paIndex));
}

void OverviewGrid::SetCursor(int paIndex) {
    if (paIndex == fCursor)
        return;
    // -1 means no cell and has no rectangle to repaint. Both the old and the new cell are
    // requested, since the highlight leaves one and enters the other.
    if (fCursor >= 0)
        update(CellRect(fCursor));
    fCursor = paIndex;
    if (fCursor >= 0)
        update(CellRect(fCursor));
}

int OverviewGrid::CellAt(QPoint paPoint) const {
    // Division truncates towards zero: with cells 180 wide, x = -5 would otherwise land in column
    // 0.
    if (paPoint.x() < 0 || paPoint.y() < 0)
        return -1;
    const int column = paPoint.x() / fCellSize.width();
    const int row = paPoint.y() / fCellSize.height();
    return column < fColumns && row < fRows ? row * fColumns + column : -1;
}

int OverviewGrid::CaptionHeight() const {
    return QFontMetrics(CaptionFont(font())).height() + 2;
}

QRect OverviewGrid::CellRect(int paIndex) const {
    // With four columns, index 5 is column 1 of row 1.
    return {QPoint(paIndex % fColumns * fCellSize.width(), paIndex / fColumns * fCellSize.height()),
            fCellSize};
}

void OverviewGrid::paintEvent(QPaintEvent *paEvent) {
    QPainter painter(this);
    for (int index = 0; index < CellCount(); ++index)
        if (paEvent->rect().intersects(CellRect(index)))
            PaintCell(painter, index);
}

// Paints in layers, later ones covering earlier ones: content, strip, dot, badges, red frame,
// tick, cursor. The save and restore keep one cell's clip, font, pen and brush from reaching the
// next, and the clip holds an oversized picture inside its cell.
void OverviewGrid::PaintCell(QPainter &paPainter, int paIndex) const {
    const GridCell &cell = fCells.at(static_cast<std::size_t>(paIndex));
    const QRect rect = CellRect(paIndex);
    paPainter.save();
    paPainter.setClipRect(rect);
    paPainter.fillRect(rect, cell.Shows == GridCell::Content::Empty ? Background : White);
    switch (cell.Shows) {
    case GridCell::Content::Empty:
        break;
    case GridCell::Content::Waiting:
        paPainter.setPen(WaitingInk);
        paPainter.drawText(rect, Qt::AlignCenter, QString::fromUtf8(WaitingText));
        break;
    case GridCell::Content::Picture: {
        // A picture read in the screen's device pixels lands on them one to one.
        QRect target(QPoint(), cell.Picture.deviceIndependentSize().toSize());
        target.moveCenter(rect.center());
        paPainter.fillRect(rect, Background);
        paPainter.drawImage(target, cell.Picture);
        break;
    }
    case GridCell::Content::Placeholder:
        paPainter.setPen(QPen(PlaceholderGrey, 2));
        // QRect's right and bottom are the last pixels inside, so the added ones carry both
        // diagonals to the cell's true corners.
        paPainter.drawLine(rect.topLeft(), rect.bottomRight() + QPoint(1, 1));
        paPainter.drawLine(rect.bottomLeft() + QPoint(0, 1), rect.topRight() + QPoint(1, 0));
        break;
    }
    // The cursor's foot runs below its caption, not over it.
    const int foot = paIndex == fCursor ? CursorWidth : 0;
    // The cursor's strip is taller by CursorWidth, which lifts the caption clear of the bar
    // painted over the foot at the end.
    const QRect strip(rect.left(), rect.bottom() + 1 - CaptionHeight() - foot, rect.width(),
                      CaptionHeight() + foot);
    if (!cell.Caption.isEmpty() || paIndex == fCursor)
        paPainter.fillRect(strip, paIndex == fCursor ? CursorColour : CaptionStripColour);
    if (!cell.Caption.isEmpty()) {
        const QFont font = CaptionFont(paPainter.font());
        const QRect text = strip.adjusted(CaptionPadding, 0, -CaptionPadding, -foot);
        paPainter.setFont(font);
        paPainter.setPen(White);
        paPainter.drawText(
            text, Qt::AlignCenter,
            QFontMetrics(font).elidedText(cell.Caption, Qt::ElideMiddle, text.width()));
    }
    if (cell.Seen) {
        // Quiet: grey on the strip, where it never hides the picture.
        const QRect dot(strip.left() + CaptionPadding,
                        strip.top() + (CaptionHeight() - SeenDiameter) / 2, SeenDiameter,
                        SeenDiameter);
        paPainter.setRenderHint(QPainter::Antialiasing);
        paPainter.setPen(Qt::NoPen);
        paPainter.setBrush(SeenColour);
        paPainter.drawEllipse(dot);
        paPainter.setRenderHint(QPainter::Antialiasing, false);
    }
    if (cell.Kept) {
        const QFont font = CaptionFont(paPainter.font());
        const QFontMetrics metrics(font);
        const QString text = QString::fromUtf8(KeptText);
        const QSize box(metrics.horizontalAdvance(text) + 2 * CaptionPadding, CaptionHeight());
        // Without a caption or cursor no strip is painted, and the badge drops to the cell's
        // bottom edge.
        const int foot = cell.Caption.isEmpty() && paIndex != fCursor ? 0 : strip.height();
        // On the cursor's cell the badge moves inwards, or the side bar painted later would cover
        // its left end.
        const QRect badge(QPoint(rect.left() + (paIndex == fCursor ? CursorWidth : 0),
                                 rect.bottom() + 1 - foot - box.height()),
                          box);
        paPainter.fillRect(badge, KeptColour);
        paPainter.setFont(font);
        paPainter.setPen(Qt::black);
        paPainter.drawText(badge, Qt::AlignCenter, text);
    }
    if (!cell.Label.isEmpty()) {
        const QFont font = CaptionFont(paPainter.font());
        const QFontMetrics metrics(font);
        const QSize box(metrics.horizontalAdvance(cell.Label) + 2 * CaptionPadding,
                        CaptionHeight());
        const int foot = cell.Caption.isEmpty() && paIndex != fCursor ? 0 : strip.height();
        const QRect label(
            QPoint(rect.right() + 1 - box.width() - (paIndex == fCursor ? CursorWidth : 0),
                   rect.bottom() + 1 - foot - box.height()),
            box);
        paPainter.fillRect(label, CaptionStripColour);
        paPainter.setFont(font);
        paPainter.setPen(White);
        paPainter.drawText(label, Qt::AlignCenter, cell.Label);
    }
    if (cell.RedFrame) {
        paPainter.setPen(
            QPen(FrameRed, RedFrameWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        // The seen dot may have left its grey brush set, which would fill the frame and hide the
        // picture.
        paPainter.setBrush(Qt::NoBrush);
        // The 3 pixel pen is centred on the outline. In a cell 180 wide the outline runs at 1 and
        // 178, so the frame covers 0 to 2 and 177 to 179, just inside the clip.
        paPainter.drawRect(rect.adjusted(1, 1, -2, -2));
    }
    if (cell.Ticked) {
        QColor tint = MarkColour;
        tint.setAlpha(MarkTintAlpha);
        // The tint also falls on the strip, badges and red frame, but not on the disc or the
        // cursor, which come after it.
        paPainter.fillRect(rect, tint);
        const QRect disc(rect.right() - TickMargin - TickDiameter + 1, rect.top() + TickMargin,
                         TickDiameter, TickDiameter);
        paPainter.setRenderHint(QPainter::Antialiasing);
        paPainter.setPen(QPen(White, 2));
        paPainter.setBrush(MarkColour);
        paPainter.drawEllipse(disc);
        QPainterPath tick;
        // These offsets are laid out for a disc of 28 pixels and do not follow TickDiameter.
        tick.moveTo(disc.left() + 7, disc.top() + 14);
        tick.lineTo(disc.left() + 12, disc.top() + 19);
        tick.lineTo(disc.left() + 21, disc.top() + 9);
        paPainter.setPen(QPen(White, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        paPainter.setBrush(Qt::NoBrush);
        paPainter.drawPath(tick);
        paPainter.setRenderHint(QPainter::Antialiasing, false);
    }
    if (paIndex == fCursor) {
        // Painted last, in full colour. The bars are wider than the red frame, so on the cursor's
        // cell only the frame's top edge stays visible.
        paPainter.fillRect(QRect(rect.topLeft(), QSize(CursorWidth, rect.height())), CursorColour);
        paPainter.fillRect(
            QRect(rect.right() + 1 - CursorWidth, rect.top(), CursorWidth, rect.height()),
            CursorColour);
        paPainter.fillRect(
            QRect(rect.left(), rect.bottom() + 1 - CursorWidth, rect.width(), CursorWidth),
            CursorColour);
    }
    paPainter.restore();
}

void OverviewGrid::mousePressEvent(QMouseEvent *paEvent) {
    const int index = CellAt(paEvent->position().toPoint());
    if (paEvent->button() != Qt::LeftButton || index < 0) {
        // The base class ignores the event, so Qt offers it to the parent widget.
        QWidget::mousePressEvent(paEvent);
        return;
    }
    emit CellClicked(index, paEvent->modifiers());
}

// Qt delivers the first press of a double-click as an ordinary press, so CellClicked has already
// fired for it when CellDoubleClicked follows.
void OverviewGrid::mouseDoubleClickEvent(QMouseEvent *paEvent) {
    const int index = CellAt(paEvent->position().toPoint());
    if (paEvent->button() != Qt::LeftButton || index < 0) {
        QWidget::mouseDoubleClickEvent(paEvent);
        return;
    }
    emit CellDoubleClicked(index);
}
