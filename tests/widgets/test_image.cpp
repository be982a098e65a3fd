/*
 * Checks the Image widget and its Canvas pixel by pixel: what drawing leaves in the bitmap, how an
 * assigned bitmap is shared and converted, and what reaches the screen. Most tests assign a bitmap
 * of known pixels, draw through GetCanvas() and pass Bitmap() to FirstMismatch or
 * FirstUnacceptable with a rule for each position. Those return text, compared with an empty
 * QString, so that a failure names the first wrong pixel and its colour.
 */
#include "Image.h"
#include "PictureArea.h"
#include "PlatformError.h"

#include <QColor>
#include <QEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <QPainter>
#include <QPen>

#include <cmath>
#include <functional>
#include <limits>

namespace {

const QSize kAreaSize = PictureArea::Size;
// One past the last pixel: the area is 720 x 576, so its pixels end at column 719 and row 575.
const int kRight = PictureArea::Width;
const int kBottom = PictureArea::Height;
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGrey = qRgb(215, 215, 215);

QImage Filled(const QSize &paSize, QRgb paColour) {
    QImage image(paSize, QImage::Format_RGB32);
    image.fill(paColour);
    return image;
}

// Every pixel tells its own position, so a shifted or scaled copy cannot pass for it.
QImage Patterned(const QSize &paSize) {
    QImage image(paSize, QImage::Format_RGB32);
    // Red and green repeat every 256 pixels and blue tells the repeats apart: (300, 260) gives
    // (44, 4, 80). Positions stay distinct up to 1024 x 1024, which covers the largest bitmap used
    // here, 1000 x 800.
    for (int y = 0; y < paSize.height(); ++y)
        for (int x = 0; x < paSize.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 64 + (y / 256) * 16));
    return image;
}

// The first pixel that paAcceptable turns down, as text; empty when it takes them all.
QString FirstUnacceptable(const QImage &paImage,
                          const std::function<bool(int, int, QRgb)> &paAcceptable) {
    for (int y = 0; y < paImage.height(); ++y) {
        for (int x = 0; x < paImage.width(); ++x) {
            // The top byte is forced to opaque, so only red, green and blue count; qRgb() sets the
            // same byte in the colours compared with.
            const QRgb pixel = paImage.pixel(x, y) | 0xff000000u;
            if (!paAcceptable(x, y, pixel))
                return QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(pixel, 8, 16);
        }
    }
    return {};
}

// The first pixel where paExpected says otherwise, as text; empty when all agree.
QString FirstMismatch(const QImage &paImage, const std::function<QRgb(int, int)> &paExpected) {
    return FirstUnacceptable(paImage, [&](int x, int y, QRgb paPixel) {
        return paPixel == (paExpected(x, y) | 0xff000000u);
    });
}

// A pen 3 wide reaches one pixel to each side, so lines along 1, 718 and 574 cover 0 to 2, 717 to
// 719 and 573 to 575. Each LineTo starts where the last one ended, and the path closes at its
// starting point.
void DrawFrame(Canvas &paCanvas) {
    paCanvas.SetPenWidth(3);
    paCanvas.SetPenColor(QColor(kRed));
    paCanvas.MoveTo(1, 1);
    paCanvas.LineTo(1, kBottom - 2);
    paCanvas.LineTo(kRight - 2, kBottom - 2);
    paCanvas.LineTo(kRight - 2, 1);
    paCanvas.LineTo(1, 1);
}

// The white rectangle has to come first, as it wipes what the lines then cross. Its outline takes
// the pen width left by earlier drawing, which does not show inside the area because pen and brush
// are both white.
void DrawPlaceholder(Canvas &paCanvas) {
    paCanvas.SetPenColor(QColor(kWhite));
    paCanvas.SetBrushColor(QColor(kWhite));
    paCanvas.Rectangle(0, 0, kRight, kBottom);
    paCanvas.SetPenColor(QColor(kGrey));
    paCanvas.SetBrushColor(QColor(kGrey));
    paCanvas.SetPenWidth(4);
    paCanvas.MoveTo(0, 0);
    paCanvas.LineTo(kRight, kBottom);
    paCanvas.MoveTo(0, kBottom);
    paCanvas.LineTo(kRight, 0);
}

// Distance of a pixel's centre from the nearer of the two diagonals of the picture area.
double DistanceFromDiagonals(int x, int y) {
    const double width = kRight;
    const double height = kBottom;
    const double length = std::hypot(width, height);
    const double centreX = x + 0.5;
    const double centreY = y + 0.5;
    // Each distance is the line's equation over the diagonal's length: height * x = width * y for
    // the falling one, height * x + width * y = width * height for the rising one. Pixel (0, 0)
    // has its centre at (0.5, 0.5), so falling is |288 - 360| / 922.05, about 0.08: it lies on the
    // line.
    const double falling = std::abs(height * centreX - width * centreY) / length;
    const double rising = std::abs(height * centreX + width * centreY - width * height) / length;
    return std::min(falling, rising);
}

// Counts the paint events on their way to the object it is installed on. The base class returns
// false, so the events go on to the widget and it still paints.
class PaintCounter : public QObject {
public:
    int fCount = 0;

protected:
    bool eventFilter(QObject *paWatched, QEvent *paEvent) override {
        if (paEvent->type() == QEvent::Paint)
            ++fCount;
        return QObject::eventFilter(paWatched, paEvent);
    }
};

} // namespace

// Qt Test runs each private slot as a test; a slot with _data after its name fills the table whose
// rows the test of that name then runs through, fetching the columns by name.
class TestImage : public QObject {
    Q_OBJECT

private slots:
    void canvasOfAnEmptyImageMakesAWhiteBitmapOfItsSize();
    void frameCoversTheOutermostThreePixels_data();
    void frameCoversTheOutermostThreePixels();
    void placeholderIsWhiteCrossedByGreyDiagonals_data();
    void placeholderIsWhiteCrossedByGreyDiagonals();
    void rectangleFillsAndOutlinesItsHalfOpenArea_data();
    void rectangleFillsAndOutlinesItsHalfOpenArea();
    void thinLinesLeaveOutTheirEndPoint();
    void straightLinesMatchAPainter_data();
    void straightLinesMatchAPainter();
    void straightLinesFarOutsideAreClipped();
    void penAndBrushPersistAcrossStepsAndBitmaps();
    void assignedBitmapIsSharedUntilDrawnOn();
    void assignedBitmapBecomesOpaqueRgb32_data();
    void assignedBitmapBecomesOpaqueRgb32();
    void paintsTheBitmapFromTheTopLeftCutAtItsSize_data();
    void paintsTheBitmapFromTheTopLeftCutAtItsSize();
    void repaintsAfterEveryChange_data();
    void repaintsAfterEveryChange();
};

void TestImage::canvasOfAnEmptyImageMakesAWhiteBitmapOfItsSize() {
    Image image;
    image.resize(kAreaSize);
    QCOMPARE(image.accessibleName(), QStringLiteral("Picture"));
    QVERIFY(!image.HasBitmap());
    QVERIFY(image.Bitmap().isNull());

    // Called for its effect alone: without a bitmap it makes one in the widget's present size,
    // which is why the resize comes before it.
    image.GetCanvas();

    QVERIFY(image.HasBitmap());
    QCOMPARE(image.Bitmap().size(), kAreaSize);
    QCOMPARE(image.Bitmap().format(), QImage::Format_RGB32);
    QCOMPARE(FirstMismatch(image.Bitmap(), [](int, int) { return kWhite; }), QString());
}

void TestImage::frameCoversTheOutermostThreePixels_data() {
    QTest::addColumn<QSize>("bitmapSize");
    QTest::newRow("picture area size") << kAreaSize;
    QTest::newRow("larger still: along the visible edges") << QSize(1000, 800);
    QTest::newRow("smaller still: within its own size") << QSize(300, 200);
}

void TestImage::frameCoversTheOutermostThreePixels() {
    QFETCH(QSize, bitmapSize);
    Image image;
    image.resize(kAreaSize);
    image.AssignBitmap(Filled(bitmapSize, kWhite));

    DrawFrame(image.GetCanvas());

    QCOMPARE(image.Bitmap().size(), bitmapSize);
    QCOMPARE(FirstMismatch(image.Bitmap(),
                           [](int x, int y) {
                               // In the 300 x 200 bitmap the right and bottom lines fall outside,
                               // so only the left and top edges turn red; in the 1000 x 800 one
                               // everything past column 719 and row 575 stays white.
                               const bool inArea = x < kRight && y < kBottom;
                               const bool onEdge = x < 3 || x >= 717 || y < 3 || y >= 573;
                               return inArea && onEdge ? kRed : kWhite;
                           }),
             QString());
}

void TestImage::placeholderIsWhiteCrossedByGreyDiagonals_data() {
    QTest::addColumn<QSize>("bitmapSize");
    QTest::newRow("picture area size") << kAreaSize;
    QTest::newRow("larger still") << QSize(1000, 800);
    QTest::newRow("smaller still") << QSize(300, 200);
}

void TestImage::placeholderIsWhiteCrossedByGreyDiagonals() {
    QFETCH(QSize, bitmapSize);
    Image image;
    image.resize(kAreaSize);
    // The placeholder does not use black, so a pixel it left alone can be told from one it
    // painted.
    image.AssignBitmap(Filled(bitmapSize, kBlack));
    // The frame leaves a wide red pen behind; the placeholder must not show it.
    DrawFrame(image.GetCanvas());

    DrawPlaceholder(image.GetCanvas());

    const QImage &bitmap = image.Bitmap();
    QCOMPARE(bitmap.size(), bitmapSize);
    QCOMPARE(FirstUnacceptable(bitmap,
                               [](int x, int y, QRgb paPixel) {
                                   // The square ends of the lines reach at most 2 * sqrt(2)
                                   // pixels past the area; beyond that nothing changes.
                                   if (x >= 723 || y >= 579)
                                       return paPixel == kBlack;
                                   // 2 * sqrt(2) is about 2.83, hence 723 and 579 above. In the
                                   // strip from the area's edge up to there a line's end may or
                                   // may not show, so any colour passes.
                                   if (x >= kRight || y >= kBottom)
                                       return true;
                                   // The lines are 4 pixels wide; exactly which pixels at
                                   // their border is ours.
                                   const double distance = DistanceFromDiagonals(x, y);
                                   // Half the line's width is 2, and half a pixel either way is
                                   // left open: up to 1.5 must be grey, from 2.5 on white, and in
                                   // between either will do.
                                   if (distance <= 1.5)
                                       return paPixel == kGrey;
                                   if (distance >= 2.5)
                                       return paPixel == kWhite;
                                   return paPixel == kGrey || paPixel == kWhite;
                               }),
             QString());
    // The lines run to 720 and 576, just past the last pixel, and must still cover the corner
    // pixels. The 300 x 200 bitmap does not have all four.
    if (bitmapSize == kAreaSize) {
        for (const QPoint corner : {QPoint(0, 0), QPoint(719, 0), QPoint(0, 575), QPoint(719, 575)})
            QCOMPARE(bitmap.pixel(corner) | 0xff000000u, kGrey);
    }
}

void TestImage::rectangleFillsAndOutlinesItsHalfOpenArea_data() {
    QTest::addColumn<QRect>("corners"); // left, top, right, bottom as given to Rectangle
    QTest::addColumn<int>("penWidth");
    // QRect built from two points keeps both as given and does not sort them, so right() is 8
    // here, and in the swapped row Rectangle receives left 8 and right 2.
    QTest::newRow("corners in order") << QRect(QPoint(2, 3), QPoint(8, 7)) << 1;
    QTest::newRow("corners swapped") << QRect(QPoint(8, 7), QPoint(2, 3)) << 1;
    QTest::newRow("pen width 0 draws 1 wide") << QRect(QPoint(2, 3), QPoint(8, 7)) << 0;
}

void TestImage::rectangleFillsAndOutlinesItsHalfOpenArea() {
    QFETCH(QRect, corners);
    QFETCH(int, penWidth);
    const QRgb blue = qRgb(0, 0, 255);
    Image image;
    image.AssignBitmap(Filled(QSize(12, 10), kWhite));
    Canvas &canvas = image.GetCanvas();
    canvas.SetPenColor(QColor(kBlack));
    canvas.SetPenWidth(penWidth);
    canvas.SetBrushColor(QColor(blue));

    canvas.Rectangle(corners.left(), corners.top(), corners.right(), corners.bottom());

    QCOMPARE(FirstMismatch(image.Bitmap(),
                           [&](int x, int y) {
                               // The right and bottom given are left out: (2, 3) and (8, 7) paint
                               // columns 2 to 7 and rows 3 to 6, with the outline on the outermost
                               // of these. Swapped corners and pen width 0 must give the very same
                               // pixels.
                               if (x < 2 || x >= 8 || y < 3 || y >= 7)
                                   return kWhite;
                               return x == 2 || x == 7 || y == 3 || y == 6 ? kBlack : blue;
                           }),
             QString());
}

void TestImage::thinLinesLeaveOutTheirEndPoint() {
    Image image;
    image.AssignBitmap(Filled(QSize(12, 10), kWhite));
    Canvas &canvas = image.GetCanvas();
    canvas.SetPenColor(QColor(kBlack));
    canvas.SetPenWidth(1);

    canvas.MoveTo(2, 2);
    canvas.LineTo(8, 2);
    // The pen moves to the point given although that pixel is not painted yet; the next line
    // starts from it.
    QCOMPARE(canvas.PenPosition(), QPoint(8, 2));
    canvas.LineTo(8, 6);
    QCOMPARE(canvas.PenPosition(), QPoint(8, 6));

    // The corner pixel comes from the second line, which starts there.
    QCOMPARE(FirstMismatch(image.Bitmap(),
                           [](int x, int y) {
                               // From 2 to 8 paints columns 2 to 7, and from row 2 to 6 paints
                               // rows 2 to 5, so (8, 6) stays white.
                               const bool first = y == 2 && x >= 2 && x <= 7;
                               const bool second = x == 8 && y >= 2 && y <= 5;
                               return first || second ? kBlack : kWhite;
                           }),
             QString());
}

void TestImage::straightLinesMatchAPainter_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    const QSize size(40, 30);
    // Both directions, a single point, the edges and lines partly or wholly outside the 40 x 30
    // bitmap. The one beside it runs along column 43, from where even the 7-pixel pen reaches back
    // only to column 40, one past the last.
    const QList<std::pair<const char *, std::pair<QPoint, QPoint>>> lines = {
        {"rightwards", {QPoint(5, 10), QPoint(30, 10)}},
        {"leftwards", {QPoint(30, 10), QPoint(5, 10)}},
        {"downwards", {QPoint(7, 3), QPoint(7, 25)}},
        {"upwards", {QPoint(7, 25), QPoint(7, 3)}},
        {"a point", {QPoint(12, 12), QPoint(12, 12)}},
        {"along the top edge", {QPoint(0, 0), QPoint(size.width() - 1, 0)}},
        {"along the right edge", {QPoint(size.width() - 1, 0), QPoint(size.width() - 1, 29)}},
        {"in from the left", {QPoint(-20, 15), QPoint(10, 15)}},
        {"out at the bottom", {QPoint(20, 20), QPoint(20, size.height() + 20)}},
        {"right across", {QPoint(-5, 8), QPoint(size.width() + 5, 8)}},
        {"beside the bitmap", {QPoint(size.width() + 3, 5), QPoint(size.width() + 3, 20)}},
        {"slanted", {QPoint(3, 4), QPoint(30, 20)}},
    };
    // Odd and even widths are both needed: an even one cannot lie evenly about a row or column of
    // pixels, so which side gets the extra pixel has to agree with the painter.
    for (const int width : {1, 2, 3, 4, 5, 7}) {
        for (const auto &[name, line] : lines) {
            QTest::addRow("%s, width %d", name, width)
                << width << QColor(kRed) << line.first << line.second;
        }
    }
    // With alpha 128 the red has to blend with the pattern beneath; storing the pen's colour as it
    // is would not match.
    QTest::newRow("see-through colour")
        << 3 << QColor(255, 0, 0, 128) << QPoint(5, 10) << QPoint(30, 10);
}

// Horizontal and vertical lines are drawn without a painter; they must give the painter's pixels.
void TestImage::straightLinesMatchAPainter() {
    QFETCH(int, width);
    QFETCH(QColor, colour);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    const QImage start = Patterned(QSize(40, 30));

    // Drawn with room all round and cut out afterwards: a painter clipping a wide line at the
    // image's edge is a pixel off from the same line drawn whole.
    const int margin = 64;
    // The farthest end lies 20 pixels outside the image, so even with half of the widest pen added
    // it stays well within the margin.
    QImage whole = Filled(start.size() + QSize(2 * margin, 2 * margin), kWhite);
    {
        // The painter lives in a block of its own so that it has finished with the image before
        // the copy is cut out.
        QPainter painter(&whole);
        painter.drawImage(margin, margin, start);
        painter.setRenderHint(QPainter::Antialiasing, false);
        // A flat cap leaves out the end point, as Canvas does for lines of width 1; a square cap
        // carries wider lines on by half their width at both ends.
        painter.setPen(QPen(colour, width, Qt::SolidLine, width == 1 ? Qt::FlatCap : Qt::SquareCap,
                            Qt::MiterJoin));
        painter.drawLine(from + QPoint(margin, margin), to + QPoint(margin, margin));
    }
    const QImage expected = whole.copy(QRect(QPoint(margin, margin), start.size()));

    Image image;
    image.AssignBitmap(start);
    Canvas &canvas = image.GetCanvas();
    canvas.SetPenWidth(width);
    canvas.SetPenColor(colour);
    canvas.MoveTo(from.x(), from.y());
    canvas.LineTo(to.x(), to.y());
    QCOMPARE(FirstMismatch(image.Bitmap(), [&](int x, int y) { return expected.pixel(x, y); }),
             QString());
    // The image given stays as it was: drawing detached the shown copy first.
    QVERIFY(start == Patterned(QSize(40, 30)));
}

void TestImage::straightLinesFarOutsideAreClipped() {
    // The distance between these two ends does not fit in an int, nor does either end moved
    // outwards by half the pen's width, yet a plain stripe has to come out.
    const int lowest = std::numeric_limits<int>::min();
    const int highest = std::numeric_limits<int>::max();
    Image image;
    image.AssignBitmap(Filled(QSize(20, 10), kWhite));
    Canvas &canvas = image.GetCanvas();
    canvas.SetPenWidth(3);
    canvas.SetPenColor(QColor(kRed));
    canvas.MoveTo(5, lowest);
    canvas.LineTo(5, highest);
    canvas.MoveTo(highest, 8);
    canvas.LineTo(lowest, 8);
    QCOMPARE(FirstMismatch(image.Bitmap(),
                           [](int x, int y) {
                               // Three wide about column 5 is 4 to 6, and about row 8 it is 7 to
                               // 9, the bitmap's last row. The second line runs from the high end
                               // to the low one, so both directions are tried.
                               return (x >= 4 && x <= 6) || (y >= 7 && y <= 9) ? kRed : kWhite;
                           }),
             QString());
}

void TestImage::penAndBrushPersistAcrossStepsAndBitmaps() {
    const QRgb green = qRgb(0, 160, 0);
    const QRgb blue = qRgb(0, 0, 255);
    Image image;
    image.resize(kAreaSize);
    Canvas &canvas = image.GetCanvas();
    // These are the settings of a fresh canvas, checked before anything has changed them.
    QCOMPARE(canvas.PenColor(), QColor(Qt::black));
    QCOMPARE(canvas.PenWidth(), 1);
    QCOMPARE(canvas.BrushColor(), QColor(Qt::white));

    canvas.SetPenColor(QColor(green));
    canvas.SetPenWidth(3);
    canvas.SetBrushColor(QColor(blue));
    canvas.Rectangle(10, 10, 20, 20);
    image.AssignBitmap(Filled(QSize(40, 40), kWhite));

    Canvas &again = image.GetCanvas();
    // Compares addresses: a reference taken before AssignBitmap still is the widget's canvas
    // afterwards.
    QCOMPARE(&again, &canvas);
    QCOMPARE(again.PenColor(), QColor(green));
    QCOMPARE(again.PenWidth(), 3);
    QCOMPARE(again.BrushColor(), QColor(blue));
    // Drawing on the new bitmap still uses them: a 3-pixel green line and a blue fill.
    again.MoveTo(5, 30);
    again.LineTo(35, 30);
    again.Rectangle(10, 5, 20, 20);
    // Width 3 about row 30 covers rows 29 to 31 and leaves row 27 alone; (15, 12) lies inside the
    // rectangle, clear of its outline.
    QCOMPARE(image.Bitmap().pixel(20, 29) | 0xff000000u, green);
    QCOMPARE(image.Bitmap().pixel(20, 31) | 0xff000000u, green);
    QCOMPARE(image.Bitmap().pixel(20, 27) | 0xff000000u, kWhite);
    QCOMPARE(image.Bitmap().pixel(15, 12) | 0xff000000u, blue);
}

void TestImage::assignedBitmapIsSharedUntilDrawnOn() {
    Image image;
    QImage given = Patterned(QSize(64, 48));
    // copy() makes a deep copy, so original would keep its pixels even if drawing wrote into the
    // buffer of given.
    const QImage original = given.copy();

    image.AssignBitmap(given);
    // constBits() does not detach as bits() would, so equal pointers mean that both images use one
    // buffer.
    QCOMPARE(image.Bitmap().constBits(), given.constBits());

    Canvas &canvas = image.GetCanvas();
    canvas.SetPenColor(QColor(kRed));
    canvas.MoveTo(0, 10);
    // 64 is one past the last column, so the line crosses the whole row.
    canvas.LineTo(64, 10);
    QCOMPARE(given, original);
    QCOMPARE(image.Bitmap().pixel(5, 10) | 0xff000000u, kRed);

    // The giver may drop its image: the shown bitmap lives on.
    given = QImage();
    QCOMPARE(image.Bitmap().size(), QSize(64, 48));
    QCOMPARE(image.Bitmap().pixel(5, 20), original.pixel(5, 20));
}

void TestImage::assignedBitmapBecomesOpaqueRgb32_data() {
    QTest::addColumn<QImage>("given");
    QImage translucent(8, 6, QImage::Format_ARGB32);
    // Transparent, but with a colour beneath: the conversion has to keep (10, 200, 30) and make it
    // opaque, not blend it with a background.
    translucent.fill(qRgba(10, 200, 30, 0));
    QImage indexed(8, 6, QImage::Format_Indexed8);
    // One entry will do, as the fill sets each pixel to index 0.
    indexed.setColorTable({qRgb(10, 200, 30)});
    indexed.fill(0);
    QImage grey(8, 6, QImage::Format_Grayscale8);
    // An image of 8 bits per pixel takes only the lowest byte of the fill value, here 90.
    grey.fill(qRgb(90, 90, 90));

    QTest::newRow("transparent ARGB32") << translucent;
    QTest::newRow("indexed 8-bit") << indexed;
    QTest::newRow("greyscale") << grey;
}

void TestImage::assignedBitmapBecomesOpaqueRgb32() {
    QFETCH(QImage, given);
    Image image;
    image.AssignBitmap(given);

    QCOMPARE(image.Bitmap().format(), QImage::Format_RGB32);
    QCOMPARE(image.Bitmap().size(), given.size());
    // pixel() turns palette entries and grey levels into RGB, so one expectation serves the three
    // formats; each image has a single colour, so one pixel speaks for the rest.
    const QRgb expected = given.pixel(3, 3) | 0xff000000u;
    QCOMPARE(image.Bitmap().pixel(3, 3), expected);

    // Red drawn over it stays red.
    Canvas &canvas = image.GetCanvas();
    canvas.SetPenColor(QColor(kRed));
    canvas.MoveTo(0, 1);
    canvas.LineTo(8, 1);
    QCOMPARE(image.Bitmap().pixel(4, 1), kRed);
}

void TestImage::paintsTheBitmapFromTheTopLeftCutAtItsSize_data() {
    QTest::addColumn<QSize>("bitmapSize"); // empty: no bitmap at all
    QTest::newRow("no bitmap yet") << QSize();
    QTest::newRow("picture area size") << kAreaSize;
    QTest::newRow("larger: cut at the picture area") << QSize(1000, 800);
    QTest::newRow("smaller: background beyond it") << QSize(200, 150);
}

void TestImage::paintsTheBitmapFromTheTopLeftCutAtItsSize() {
    QFETCH(QSize, bitmapSize);
    // Patterned() gives blue values up to 240 at these sizes, so a blue of 255 cannot be mistaken
    // for a pixel of the bitmap.
    const QRgb background = qRgb(255, 0, 255);
    QWidget page;
    page.resize(800, 640);
    QPalette palette = page.palette();
    palette.setColor(QPalette::Window, QColor(background));
    page.setPalette(palette);
    page.setAutoFillBackground(true);
    Image image(&page);
    image.setGeometry(QRect(QPoint(0, 0), kAreaSize));
    // A default QSize is invalid and counts as empty. The image is then null, and valid() below is
    // false at every position, which leaves background throughout.
    const QImage bitmap = bitmapSize.isEmpty() ? QImage() : Patterned(bitmapSize);
    if (!bitmap.isNull())
        image.AssignBitmap(bitmap);

    const QImage shown = page.grab().toImage();

    // Checked before the pixels because grab() scales with the device pixel ratio: at any ratio
    // but 1 the positions below would not match.
    QCOMPARE(shown.size(), QSize(800, 640));
    QCOMPARE(FirstMismatch(shown,
                           [&](int x, int y) {
                               const bool inArea = x < kAreaSize.width() && y < kAreaSize.height();
                               // The 200 x 150 bitmap gives way to background from column 200 and
                               // row 150 on, the 1000 x 800 one only at the area's edge.
                               return inArea && bitmap.valid(x, y) ? bitmap.pixel(x, y)
                                                                   : background;
                           }),
             QString());
}

void TestImage::repaintsAfterEveryChange_data() {
    // The number picks the branch of the switch in the test; from 2 on the test makes the bitmap
    // beforehand.
    QTest::addColumn<int>("change");
    QTest::newRow("first canvas") << 0;
    QTest::newRow("bitmap assigned") << 1;
    QTest::newRow("line drawn") << 2;
    QTest::newRow("rectangle drawn") << 3;
}

void TestImage::repaintsAfterEveryChange() {
    QFETCH(int, change);

    Image image;
    image.resize(kAreaSize);
    // Making the bitmap causes a repaint of its own, which could pass for the one drawing has to
    // cause, so it is done before counting starts.
    if (change >= 2)
        image.GetCanvas();
    image.show();
    QVERIFY(QTest::qWaitForWindowExposed(&image));
    PaintCounter counter;
    image.installEventFilter(&counter);
    // Let any paint that showing the widget queued go by first.
    QCoreApplication::processEvents();
    // Paints up to here belong to showing the widget; the count must start from zero right before
    // the change.
    counter.fCount = 0;

    switch (change) {
    case 0:
        image.GetCanvas();
        break;
    case 1:
        image.AssignBitmap(Patterned(QSize(100, 80)));
        break;
    case 2:
        image.GetCanvas().LineTo(300, 300);
        break;
    default:
        image.GetCanvas().Rectangle(10, 10, 100, 100);
        break;
    }

    // A repaint may be queued rather than done at once, so this keeps the event loop running until
    // the count rises or its time limit passes.
    QTRY_VERIFY(counter.fCount > 0);
}

// Widgets need a QApplication, which this main() creates. As the Q_OBJECT class is defined in a
// .cpp file, the moc output is included after it.
QTEST_MAIN(TestImage)
#include "test_image.moc"
