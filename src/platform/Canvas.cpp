#include "Canvas.h"

#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QWidget>

#include <utility>

Canvas::Canvas(QImage &paBitmap, QWidget &paView) : fBitmap(paBitmap), fView(paView) {}

void Canvas::PreparePainter(QPainter &paPainter) const {
    paPainter.setRenderHint(QPainter::Antialiasing, false);
    // The flat cap is what keeps a 1-pixel line off its end point; wider lines get square ends.
    const int width = EffectivePenWidth();
    paPainter.setPen(QPen(fPenColor, width, Qt::SolidLine, width == 1 ? Qt::FlatCap : Qt::SquareCap,
                          Qt::MiterJoin));
}

void Canvas::LineTo(int x, int y) {
    const QPoint from = std::exchange(fPenPosition, QPoint(x, y));
    if (fBitmap.isNull())
        return;
    {
        QPainter painter(&fBitmap);
        PreparePainter(painter);
        painter.drawLine(from, fPenPosition);
    }
    fView.update();
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2) {
    if (fBitmap.isNull())
        return;
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    if (x1 == x2 || y1 == y2)
        return;
    {
        QPainter painter(&fBitmap);
        PreparePainter(painter);
        painter.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), fBrushColor);
        // Through the centres of the outermost pixels, so a 1-pixel pen stays within the fill.
        const QPolygon outline{QPoint(x1, y1), QPoint(x2 - 1, y1), QPoint(x2 - 1, y2 - 1),
                               QPoint(x1, y2 - 1)};
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(outline);
    }
    fView.update();
}
