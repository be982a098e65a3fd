#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>

class QPainter;
class QWidget;

// Draws into an image's shown bitmap in the bitmap's device-independent pixel coordinates (its
// own pixels but for a device pixel ratio), clipped to its size,
// without antialiasing. Pen and brush keep their settings from one drawing step to the next,
// starting as a black pen 1 pixel wide and a white brush. Every drawing step asks the view that
// shows the bitmap to repaint.
class Canvas {
public:
    Canvas(QImage &paBitmap, QWidget &paView);
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    void SetPenColor(const QColor &paColor) { fPenColor = paColor; }
    QColor PenColor() const { return fPenColor; }
    // A width below 1 draws 1 pixel wide.
    void SetPenWidth(int paWidth) { fPenWidth = paWidth; }
    int PenWidth() const { return fPenWidth; }
    void SetBrushColor(const QColor &paColor) { fBrushColor = paColor; }
    QColor BrushColor() const { return fBrushColor; }

    void MoveTo(int x, int y) { fPenPosition = QPoint(x, y); }
    QPoint PenPosition() const { return fPenPosition; }

    // A line from the pen position to (x, y), which becomes the pen position. A wide pen is
    // centred on the line and its ends are square, reaching half the width past each end point,
    // so that lines meeting at a point close their corner. A 1-pixel line leaves out its end
    // point, so that consecutive lines draw each pixel once.
    void LineTo(int x, int y);

    // Fills the pixels [x1, x2) x [y1, y2) with the brush and outlines them with the pen, centred
    // on the outermost pixels. Corners may be given in any order.
    void Rectangle(int x1, int y1, int x2, int y2);

private:
    int EffectivePenWidth() const { return fPenWidth < 1 ? 1 : fPenWidth; }
    void PreparePainter(QPainter &paPainter) const;
    // Draws a wide horizontal or vertical line in an opaque colour straight into the pixels, as a
    // painter would draw it but without the cost of one; false for any other line.
    bool FillStraightLine(QPoint paFrom, QPoint paTo);

    QImage &fBitmap;
    QWidget &fView;
    QColor fPenColor = Qt::black;
    int fPenWidth = 1;
    QColor fBrushColor = Qt::white;
    QPoint fPenPosition;
};
