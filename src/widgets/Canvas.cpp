#include "Canvas.h"

#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QWidget>

#include <algorithm>
#include <utility>

Canvas::Canvas(QImage &paBitmap, QWidget &paView) : fBitmap(paBitmap), fView(paView) {}

void Canvas::PreparePainter(QPainter &paPainter) const {
    paPainter.setRenderHint(QPainter::Antialiasing, false);
    // The flat cap is what keeps a 1-pixel line off its end point; wider lines get square ends.
    const int width = EffectivePenWidth();
    paPainter.setPen(QPen(fPenColor, width, Qt::SolidLine, width == 1 ? Qt::FlatCap : Qt::SquareCap,
                          Qt::MiterJoin));
}

bool Canvas::FillStraightLine(QPoint paFrom, QPoint paTo) {
    const int width = EffectivePenWidth();
    // A bitmap with a device pixel ratio is drawn on in its device-independent pixels: by a
    // painter.
    if (width < 2 || fPenColor.alpha() != 255 || fBitmap.format() != QImage::Format_RGB32 ||
        fBitmap.devicePixelRatio() != 1.0 || (paFrom.x() != paTo.x() && paFrom.y() != paTo.y()))
        return false;
    // The pixels a painter covers drawing the whole line with a square-capped pen of this width,
    // clipped to the bitmap.
    const auto clamp = [](qint64 paValue, int paSize) {
        return static_cast<int>(std::clamp<qint64>(paValue, 0, paSize));
    };
    const auto span = [&](int paA, int paB, int paSize) {
        return std::pair(clamp(qint64{std::min(paA, paB)} - width / 2, paSize),
                         clamp(qint64{std::max(paA, paB)} + (width - 1) / 2 + 1, paSize));
    };
    const auto [left, right] = span(paFrom.x(), paTo.x(), fBitmap.width());
    const auto [top, bottom] = span(paFrom.y(), paTo.y(), fBitmap.height());
    const QRgb colour = fPenColor.rgb();
    uchar *const pixels = fBitmap.bits(); // detaches once, not once a row
    for (int y = top; y < bottom; ++y) {
        auto *line = reinterpret_cast<QRgb *>(pixels + y * fBitmap.bytesPerLine());
        std::fill(line + left, line + right, colour);
    }
    return true;
}

void Canvas::LineTo(int x, int y) {
    const QPoint from = std::exchange(fPenPosition, QPoint(x, y));
    if (fBitmap.isNull())
        return;
    if (FillStraightLine(from, fPenPosition)) {
        fView.update();
        return;
    }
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
