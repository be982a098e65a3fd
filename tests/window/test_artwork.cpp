/*
 * Checks the application's icons pixel by pixel, and the reader of raw pixel files with good and
 * damaged input. Icons are turned into ARGB32 images, which small helpers then scan for colours,
 * runs and counts. The early tests hold the pictures at their own size to hand-picked points and
 * shapes; the window icon is held to the icon theme's files, and the last test holds the icons at
 * each display scale to a fresh rendering of their SVG. The tests share only constants, so they
 * can run in any order. A picture changed on purpose needs its points, columns and thresholds here
 * changed as well.
 */
#include "Artwork.h"
#include "ArtworkPixels.h"
#include "Pixels.h"

#include <QBitmap>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// These paints are compared exactly, channel by channel, so a shade that is one step off in a
// picture fails its rows.
const QColor ArrowFill(34, 177, 76);
const QColor ArrowOutline(27, 139, 61);
const QColor AviRed(224, 32, 64);
const QColor BmpRed(237, 28, 36);
const QColor CrossRed(224, 32, 64);
const QColor FolderYellow(255, 201, 14);
const QColor Black(0, 0, 0);
// The ground colour of the Last button glyph's SVG: RenderedSvg clears it, and no opaque pixel of
// the icon may still have it.
const QColor GlyphGrey(195, 195, 195);
// As an expected colour this matches by alpha alone; see Matches.
const QColor Transparent(Qt::transparent);

using PixelTest = std::function<bool(const QColor &)>;

// What the icon draws at its own size on a screen at paScale, in pixels.
QImage ImageOf(const QIcon &paIcon, qreal paScale = 1) {
    // value(0) gives an invalid size for an icon that offers none, where at(0) would assert.
    const QSize size = paIcon.availableSizes().value(0);
    // The scale is passed explicitly, so the result does not depend on the screen the test runs
    // on. ARGB32 is not premultiplied, which lets colours be compared as they were painted.
    return paIcon.pixmap(size, paScale).toImage().convertToFormat(QImage::Format_ARGB32);
}

// rgb() leaves the alpha out, so it is tested on its own: the right colour at alpha 254 does not
// count as paint.
bool IsOpaqueIn(const QColor &paPixel, const QColor &paColour) {
    return paPixel.alpha() == 255 && paPixel.rgb() == paColour.rgb();
}

// Transparent stands for "no paint here": only the alpha matters then.
bool Matches(const QColor &paPixel, const QColor &paExpected) {
    // Nothing between the two extremes matches: a pixel of alpha 1 fails as Transparent and fails
    // as any colour too.
    return paExpected.alpha() == 0 ? paPixel.alpha() == 0 : IsOpaqueIn(paPixel, paExpected);
}

// An image without pixels gives 0, so a check that a count is 0 needs another beside it to show
// that the picture is there.
int Count(const QImage &paImage, const PixelTest &paTest) {
    int count = 0;
    for (int y = 0; y < paImage.height(); ++y) {
        for (int x = 0; x < paImage.width(); ++x) {
            count += paTest(paImage.pixelColor(x, y)) ? 1 : 0;
        }
    }
    return count;
}

// Column of the first pixel of paColour in row paRow, searched from the left or from the right;
// -1 when the row has none.
int FirstColumnOf(const QImage &paImage, int paRow, const QColor &paColour, bool paFromLeft) {
    for (int step = 0; step < paImage.width(); ++step) {
        // From the right in an image 15 wide, step 0 is column 14 and step 14 is column 0.
        const int x = paFromLeft ? step : paImage.width() - 1 - step;
        if (IsOpaqueIn(paImage.pixelColor(x, paRow), paColour)) {
            return x;
        }
    }
    return -1;
}

// Number of separate runs of pixels passing paTest along row paRow.
int RunsInRow(const QImage &paImage, int paRow, const PixelTest &paTest) {
    int runs = 0;
    bool inRun = false;
    for (int x = 0; x < paImage.width(); ++x) {
        const bool passes = paTest(paImage.pixelColor(x, paRow));
        // A run is counted where it begins. Pixels failing, passing, passing, failing, passing
        // give 2, and a run that starts in column 0 counts because inRun starts out false.
        runs += (passes && !inRun) ? 1 : 0;
        inRun = passes;
    }
    return runs;
}

// The alpha is part of the text because a pixel can fail on it alone, with its colour right.
QString Describe(const QColor &paPixel) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(paPixel.red())
        .arg(paPixel.green())
        .arg(paPixel.blue())
        .arg(paPixel.alpha());
}

// The margin over red keeps white and grey out: white has blue 255, but that is not above 255 +
// 60. A pixel of red 40 and blue 200 passes, since 200 exceeds both 150 and 100.
bool IsTileBlue(const QColor &paPixel) {
    return paPixel.alpha() == 255 && paPixel.blue() > 150 && paPixel.blue() > paPixel.red() + 60;
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to fill its table; the test then runs once for each row. A _data slot whose name does not
// match its test exactly leaves that test without rows, and its QFETCH then fails.
class TestArtwork : public QObject {
    Q_OBJECT

private slots:
    void imageListPictureIsMasked_data();
    void imageListPictureIsMasked();
    void imageListColours_data();
    void imageListColours();
    void indexOutsideTheListGivesNoPicture_data();
    void indexOutsideTheListGivesNoPicture();
    void arrowPointsItsWay_data();
    void arrowPointsItsWay();
    void arrowTipTouchesItsBar_data();
    void arrowTipTouchesItsBar();
    void illegibleLetteringHasFringes_data();
    void illegibleLetteringHasFringes();
    void folderIsOutlinedInDarkerYellow();
    void lastGlyphHasItsGreyTransparent();
    void windowIconHasTheSizesWindowManagersDraw();
    void iconThemeHasAllNineSizes();
    void mainIconShowsWindowWithTenTiles();
    void rawPixelFileIsCheckedBeforeUse_data();
    void rawPixelFileIsCheckedBeforeUse();
    void everyScaleIsTheSvgRenderedAtItsSize_data();
    void everyScaleIsTheSvgRenderedAtItsSize();
};

void TestArtwork::imageListPictureIsMasked_data() {
    QTest::addColumn<int>("index");
    for (int index = 0; index < ImageListCount; ++index) {
        QTest::addRow("picture %d", index) << index;
    }
}

void TestArtwork::imageListPictureIsMasked() {
    QFETCH(int, index);
    // At ratio 1.0 the pixmap has one pixel for each unit of size, even on a screen with a higher
    // ratio.
    const QPixmap picture = ImageListIcon(index).pixmap(ImageListSize, 1.0);
    QCOMPARE(picture.size(), QSize(16, 16));
    QVERIFY(picture.hasAlphaChannel());
    QVERIFY(!picture.mask().isNull());

    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    // The pictures are cut out with hard edges: each pixel is either fully opaque or fully
    // transparent, so a smoothed edge fails here.
    const int partlyTransparent = Count(
        image, [](const QColor &pixel) { return pixel.alpha() != 0 && pixel.alpha() != 255; });
    QCOMPARE(partlyTransparent, 0);
    // An empty picture would pass the check above; this one demands at least 17 painted pixels.
    QVERIFY(Count(image, [](const QColor &pixel) { return pixel.alpha() == 255; }) > 16);
    for (const QPoint corner : {QPoint(0, 0), QPoint(15, 0), QPoint(0, 15), QPoint(15, 15)}) {
        QVERIFY2(image.pixelColor(corner).alpha() == 0,
                 qPrintable(Describe(image.pixelColor(corner))));
    }
}

// Each row names an image list index, one colour and the points, as column and row from 0, that
// must have it. Rows with Transparent check the gaps, so that a picture flooded with its paint
// fails. Pictures 2 and 3 have no fixed points here; illegibleLetteringHasFringes tests them by
// classes of colour.
void TestArtwork::imageListColours_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QList<QPoint>>("points");

    QTest::newRow("AVI letters") << 0 << AviRed << QList<QPoint>{{1, 8}, {10, 5}, {8, 11}, {13, 8}};
    QTest::newRow("AVI spacing") << 0 << Transparent << QList<QPoint>{{5, 8}, {8, 6}, {11, 8}};
    QTest::newRow("BMP letters") << 1 << BmpRed << QList<QPoint>{{0, 8}, {7, 6}, {9, 10}, {14, 5}};
    QTest::newRow("BMP spacing") << 1 << Transparent << QList<QPoint>{{4, 8}, {10, 8}, {13, 9}};
    QTest::newRow("previous: fill") << 4 << ArrowFill << QList<QPoint>{{4, 7}, {10, 8}, {7, 3}};
    QTest::newRow("previous: outline")
        << 4 << ArrowOutline << QList<QPoint>{{1, 7}, {1, 8}, {8, 1}, {14, 7}};
    QTest::newRow("previous: beside the shaft")
        << 4 << Transparent << QList<QPoint>{{12, 3}, {12, 12}, {0, 7}};
    QTest::newRow("delete: falling diagonal")
        << 5 << CrossRed << QList<QPoint>{{2, 2}, {5, 5}, {7, 7}, {10, 10}, {13, 13}};
    QTest::newRow("delete: rising diagonal")
        << 5 << CrossRed << QList<QPoint>{{13, 2}, {10, 5}, {8, 7}, {5, 10}, {2, 13}};
    QTest::newRow("delete: between the arms")
        << 5 << Transparent << QList<QPoint>{{8, 2}, {2, 8}, {13, 7}, {7, 13}};
    // The points of picture 6 are those of picture 4 mirrored, column x becoming 15 - x: fill at
    // (4, 7) there is fill at (11, 7) here. Move a point in one and its partner moves too.
    QTest::newRow("next: fill") << 6 << ArrowFill << QList<QPoint>{{11, 7}, {5, 8}, {8, 3}};
    QTest::newRow("next: outline")
        << 6 << ArrowOutline << QList<QPoint>{{14, 7}, {14, 8}, {7, 1}, {1, 7}};
    QTest::newRow("open: folder") << 7 << FolderYellow << QList<QPoint>{{7, 11}, {2, 6}, {10, 7}};
    QTest::newRow("open: arrow") << 7 << Black << QList<QPoint>{{12, 3}, {9, 2}, {6, 6}};
    QTest::newRow("open: above the folder") << 7 << Transparent << QList<QPoint>{{2, 1}, {15, 7}};
    QTest::newRow("first: bar") << 8 << ArrowOutline << QList<QPoint>{{1, 1}, {2, 8}, {1, 14}};
    QTest::newRow("first: fill") << 8 << ArrowFill << QList<QPoint>{{12, 7}, {6, 8}};
    // Pictures 8 and 9 mirror each other in the same way: the bar point (2, 8) of the first
    // becomes (13, 8) here.
    QTest::newRow("last: bar") << 9 << ArrowOutline << QList<QPoint>{{14, 1}, {13, 8}, {14, 14}};
    QTest::newRow("last: fill") << 9 << ArrowFill << QList<QPoint>{{3, 7}, {9, 8}};
}

void TestArtwork::imageListColours() {
    QFETCH(int, index);
    QFETCH(QColor, colour);
    QFETCH(QList<QPoint>, points);

    const QImage image = ImageOf(ImageListIcon(index));
    // The size is settled first because pixelColor gives an invalid colour for a point outside the
    // image, which would make the message below misleading.
    QCOMPARE(image.size(), QSize(16, 16));
    for (const QPoint point : points) {
        const QColor pixel = image.pixelColor(point);
        QVERIFY2(Matches(pixel, colour), qPrintable(QStringLiteral("at (%1, %2): %3 instead of %4")
                                                        .arg(point.x())
                                                        .arg(point.y())
                                                        .arg(Describe(pixel), Describe(colour))));
    }
}

void TestArtwork::indexOutsideTheListGivesNoPicture_data() {
    QTest::addColumn<int>("index");
    QTest::newRow("negative") << -1;
    // Valid indexes run from 0 to ImageListCount - 1, so the count itself is the first one
    // refused.
    QTest::newRow("one past the end") << ImageListCount;
    QTest::newRow("far past the end") << 1000;
}

void TestArtwork::indexOutsideTheListGivesNoPicture() {
    QFETCH(int, index);
    QVERIFY(ImageListIcon(index).isNull());
}

// An arrow ends in a point at its tip and in the square end of its shaft at the other side, so
// the painted column at the tip end is the shorter one. Bar columns are left out.
void TestArtwork::arrowPointsItsWay_data() {
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QList<int>>("barColumns");
    QTest::addColumn<bool>("pointsLeft");
    QTest::newRow("previous") << ImageOf(ImageListIcon(4)) << QList<int>{} << true;
    QTest::newRow("next") << ImageOf(ImageListIcon(6)) << QList<int>{} << false;
    QTest::newRow("first") << ImageOf(ImageListIcon(8)) << QList<int>{1, 2} << true;
    QTest::newRow("last") << ImageOf(ImageListIcon(9)) << QList<int>{13, 14} << false;
    // This glyph is 15 pixels wide, not 16, so its bar stands one column further left than that of
    // picture 9.
    QTest::newRow("Last button glyph") << ImageOf(LastGlyphIcon()) << QList<int>{12, 13} << false;
}

void TestArtwork::arrowPointsItsWay() {
    QFETCH(QImage, image);
    QFETCH(QList<int>, barColumns);
    QFETCH(bool, pointsLeft);

    // The two lists run in parallel: heights[i] is the number of opaque pixels in column
    // columns[i]. Unpainted columns and the bar's are left out, so the first and last entries are
    // the two ends of the arrow itself.
    QList<int> heights;
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        int height = 0;
        for (int y = 0; y < image.height(); ++y) {
            height += image.pixelColor(x, y).alpha() == 255 ? 1 : 0;
        }
        if (height > 0 && !barColumns.contains(x)) {
            heights.append(height);
            columns.append(x);
        }
    }
    // Besides asking for an arrow of some length, this stops the test before first() and last()
    // are called on empty lists.
    QVERIFY(columns.size() >= 8);
    const int left = heights.first();
    const int right = heights.last();
    // Ends of equal height fail in both directions. With a tip 2 high and a shaft end 6 high the
    // arrow points to the tip's side, and the check after this one then wants a column at least 11
    // high.
    QVERIFY2(pointsLeft ? left < right : right < left,
             qPrintable(QStringLiteral("column %1 is %2 high, column %3 is %4 high")
                            .arg(columns.first())
                            .arg(left)
                            .arg(columns.last())
                            .arg(right)));
    // The head is taller than either end.
    QVERIFY(*std::max_element(heights.begin(), heights.end()) > std::max(left, right) + 4);
}

// barColumn is the outer of the bar's two columns. The tip rows are the middle of the bar: rows 1
// to 14 have two middle rows, 7 and 8, while rows 1 to 13 of the smaller glyph have just row 7.
void TestArtwork::arrowTipTouchesItsBar_data() {
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("barColumn");
    QTest::addColumn<int>("barTop");
    QTest::addColumn<int>("barBottom");
    QTest::addColumn<QList<int>>("tipRows");
    QTest::newRow("first") << ImageOf(ImageListIcon(8)) << 1 << 1 << 14 << QList<int>{7, 8};
    QTest::newRow("last") << ImageOf(ImageListIcon(9)) << 14 << 1 << 14 << QList<int>{7, 8};
    QTest::newRow("Last button glyph")
        << ImageOf(LastGlyphIcon()) << 13 << 1 << 13 << QList<int>{7};
}

void TestArtwork::arrowTipTouchesItsBar() {
    QFETCH(QImage, image);
    QFETCH(int, barColumn);
    QFETCH(int, barTop);
    QFETCH(int, barBottom);
    QFETCH(QList<int>, tipRows);

    for (int y = barTop; y <= barBottom; ++y) {
        QVERIFY2(IsOpaqueIn(image.pixelColor(barColumn, y), ArrowOutline),
                 qPrintable(QStringLiteral("bar row %1: %2")
                                .arg(y)
                                .arg(Describe(image.pixelColor(barColumn, y)))));
    }
    // No gap between the bar and the arrow's fill along the tip rows.
    const bool barOnLeft = barColumn < image.width() / 2;
    for (const int row : tipRows) {
        // The search starts from the bar's side of the picture. It passes over the bar, which is
        // in the outline colour, and stops at the nearest fill, so the span checked below runs
        // from the bar into the arrow's head.
        const int fill = FirstColumnOf(image, row, ArrowFill, barOnLeft);
        // A row without fill gives -1, which must not reach the loop as a column.
        QVERIFY(fill >= 0);
        // Ordering the two ends lets one loop serve both directions: the bar is the lower column
        // when it stands on the left and the higher one when it stands on the right.
        for (int x = std::min(barColumn, fill); x <= std::max(barColumn, fill); ++x) {
            QVERIFY2(image.pixelColor(x, row).alpha() == 255,
                     qPrintable(QStringLiteral("gap at (%1, %2)").arg(x).arg(row)));
        }
    }
    // Above the head the bar stands alone.
    const int besideBar = barOnLeft ? barColumn + 2 : barColumn - 2;
    // Two columns in from the outer one is the first column clear of the bar: 1 + 2 = 3 on the
    // left, 14 - 2 = 12 on the right.
    QCOMPARE(image.pixelColor(besideBar, barTop).alpha(), 0);
}

// The lettering has no exact colours to compare, so each row brings two tests on hue, saturation
// and value that sort the painted pixels into letters and fringe.
void TestArtwork::illegibleLetteringHasFringes_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<PixelTest>("isLettering");
    QTest::addColumn<PixelTest>("isFringe");

    QTest::newRow("dark with coloured fringes")
        << 2 << PixelTest([](const QColor &pixel) { return pixel.value() < 64; })
        << PixelTest([](const QColor &pixel) { return pixel.hsvSaturation() > 150; });
    // Hue separates the two classes here, 15 to 40 against 190 to 220, so no pixel can be in both.
    // A grey pixel has hue -1 and is in neither.
    QTest::newRow("brown with pale blue fringes") << 3 << PixelTest([](const QColor &pixel) {
        return pixel.hue() >= 15 && pixel.hue() <= 40 && pixel.value() < 160 && pixel.value() > 60;
    }) << PixelTest([](const QColor &pixel) {
        return pixel.hue() >= 190 && pixel.hue() <= 220 && pixel.value() > 200 &&
               pixel.hsvSaturation() < 128;
    });
}

void TestArtwork::illegibleLetteringHasFringes() {
    QFETCH(int, index);
    QFETCH(PixelTest, isLettering);
    QFETCH(PixelTest, isFringe);

    const QImage image = ImageOf(ImageListIcon(index));
    // Without the alpha condition the clear ground would count as lettering in the dark picture: a
    // transparent pixel stored as 0 has value 0, which is below 64. The test is captured by value,
    // so the returned function does not depend on the parameter's lifetime.
    const auto opaque = [](const PixelTest &test) {
        return [test](const QColor &pixel) { return pixel.alpha() == 255 && test(pixel); };
    };
    const int lettering = Count(image, opaque(isLettering));
    const int fringe = Count(image, opaque(isFringe));
    const int painted = Count(image, [](const QColor &pixel) { return pixel.alpha() == 255; });
    QVERIFY2(lettering >= 10, qPrintable(QString::number(lettering)));
    QVERIFY2(fringe >= 10, qPrintable(QString::number(fringe)));
    // The two classes together must account for all the opaque pixels. A stray colour in neither
    // class makes the sum too small, and a pixel in both makes it too large.
    QCOMPARE(lettering + fringe, painted);
}

void TestArtwork::folderIsOutlinedInDarkerYellow() {
    const QImage image = ImageOf(ImageListIcon(7));
    const QColor fill = FolderYellow;
    int outline = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // What gets past this line is judged as outline, partly transparent pixels included.
            // The fill has a hue of about 46 and value 255, so an outline pixel needs a hue within
            // 8 of that and a value below 215.
            if (pixel.alpha() == 0 || IsOpaqueIn(pixel, fill) || IsOpaqueIn(pixel, Black)) {
                continue;
            }
            // Whatever is neither fill nor arrow is the outline: the fill's hue, but darker.
            QVERIFY2(std::abs(pixel.hue() - fill.hue()) <= 8 && pixel.value() < fill.value() - 40,
                     qPrintable(QStringLiteral("(%1, %2): %3").arg(x).arg(y).arg(Describe(pixel))));
            ++outline;
        }
    }
    // The loop passes over a folder without any outline, so the outline's presence is checked by
    // its count.
    QVERIFY(outline >= 20);
}

void TestArtwork::lastGlyphHasItsGreyTransparent() {
    const QPixmap glyph = LastGlyphIcon().pixmap(LastGlyphSize, 1.0);
    QCOMPARE(glyph.size(), QSize(15, 15));
    QVERIFY(glyph.hasAlphaChannel());

    const QImage image = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
    for (const QPoint corner : {QPoint(0, 14), QPoint(0, 0), QPoint(14, 0), QPoint(14, 14)}) {
        QCOMPARE(image.pixelColor(corner).alpha(), 0);
    }
    // An opaque grey pixel left anywhere means that the ground was not fully cleared. The counts
    // below, out of 15 x 15 = 225 pixels, show that the ground really is clear and that the arrow
    // was not cleared along with it.
    QCOMPARE(Count(image, [](const QColor &pixel) { return IsOpaqueIn(pixel, GlyphGrey); }), 0);
    QVERIFY(Count(image, [](const QColor &pixel) { return pixel.alpha() == 0; }) > 50);
    QVERIFY(Count(image, [](const QColor &pixel) { return IsOpaqueIn(pixel, ArrowFill); }) > 20);
    QVERIFY(Count(image, [](const QColor &pixel) { return IsOpaqueIn(pixel, ArrowOutline); }) > 20);
}

// The same picture at every size: a window with blue tiles on a transparent ground.
void CheckIconPicture(const QImage &paImage, int paSize) {
    // A failure here returns from this helper only: the test is marked as failed, but the caller
    // carries on, with its next size if it is looping. A file that could not be loaded is a null
    // image of size 0 x 0 and fails on this line.
    QCOMPARE(paImage.size(), QSize(paSize, paSize));
    QCOMPARE(paImage.pixelColor(0, 0).alpha(), 0);
    // More than a tenth must be tile blue: at 16 pixels, 256 / 10 is 25, so at least 26 pixels.
    QVERIFY2(Count(paImage, IsTileBlue) > paSize * paSize / 10,
             qPrintable(QString::number(paSize)));
}

// Every pixel of the two pictures alike within paTolerance in every channel, compared
// premultiplied: where a pixel is nearly transparent its colour carries no weight.
bool PremultipliedAlike(const QImage &paActual, const QImage &paExpected, int paTolerance) {
    // The loops below take their bounds from the first picture alone and index both with them, so
    // they rely on equal sizes.
    if (paActual.size() != paExpected.size())
        return false;
    // At alpha 1 a pure red and a black differ by 255 in plain colour but only by 1 once
    // premultiplied, which is within a tolerance of 1. The conversion also makes both pictures 32
    // bits a pixel, as the casts to QRgb below need.
    const QImage actual = paActual.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage expected = paExpected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < actual.height(); ++y) {
        const auto *actualLine = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
        const auto *expectedLine = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            if (!ChannelsMatch(actualLine[x], expectedLine[x], paTolerance) ||
                qAbs(qAlpha(actualLine[x]) - qAlpha(expectedLine[x])) > paTolerance)
                return false;
        }
    }
    return true;
}

// The single argument fills both places of %1, so 16 reads from the folder 16x16. A missing file
// gives a null image, which callers find by its size.
QImage IconThemePicture(int paSize) {
    return QImage(QStringLiteral(ORVANTA_ICON_THEME_DIR "/%1x%1/apps/orvanta.png").arg(paSize))
        .convertToFormat(QImage::Format_ARGB32);
}

void TestArtwork::windowIconHasTheSizesWindowManagersDraw() {
    const QIcon icon = MainIcon();
    QVERIFY(!icon.isNull());

    QList<int> sizes;
    for (const QSize size : icon.availableSizes()) {
        QCOMPARE(size.width(), size.height());
        sizes.append(size.width());
    }
    // The order of availableSizes is not relied on. The sorted list must equal the expected one
    // exactly, so an additional size fails just as a missing one does.
    std::sort(sizes.begin(), sizes.end());
    // The parentheses round the list keep the preprocessor from splitting it at its commas into
    // several macro arguments.
    QCOMPARE(sizes, (QList<int>{16, 24, 32, 48, 64}));

    for (const int size : sizes) {
        const QImage picture =
            icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        CheckIconPicture(picture, size);
        // The same pixels as the icon theme's file of that size, up to premultiplied rounding.
        QVERIFY(PremultipliedAlike(picture, IconThemePicture(size), 1));
    }
}

void TestArtwork::iconThemeHasAllNineSizes() {
    // The first five sizes are those of the window icon; the four from 72 up are checked only as
    // files.
    for (const int size : {16, 24, 32, 48, 64, 72, 96, 128, 256})
        CheckIconPicture(IconThemePicture(size), size);
}

void TestArtwork::mainIconShowsWindowWithTenTiles() {
    const QImage image = IconThemePicture(256);
    QCOMPARE(image.size(), QSize(256, 256));

    // Rows of four, four and two tiles across the middle of each row of the grid.
    QCOMPARE(RunsInRow(image, 108, IsTileBlue), 4);
    // The rows sampled lie 50 pixels apart, one for each row of tiles. A gap closed between two
    // tiles would merge their runs and lower the count.
    QCOMPARE(RunsInRow(image, 158, IsTileBlue), 4);
    QCOMPARE(RunsInRow(image, 208, IsTileBlue), 2);

    // The window is white where the third row has no tiles.
    QVERIFY(IsOpaqueIn(image.pixelColor(190, 208), QColor(Qt::white)));

    // A light grey title bar with round buttons, one at its left end and three at its right.
    const int titleRow = 44;
    // The sample has to fall on bare title bar, since isButton measures against it: with a bar of
    // value 230, a button pixel is one below 200.
    const QColor bar = image.pixelColor(128, titleRow);
    QVERIFY2(bar.hsvSaturation() < 30 && bar.value() > 200 && bar.value() < 250,
             qPrintable(Describe(bar)));
    const auto isButton = [bar](const QColor &pixel) {
        return pixel.alpha() == 255 && pixel.value() < bar.value() - 30;
    };
    // Counting each half by itself shows at which end the buttons sit; a count over the whole row
    // would only give 4.
    QImage leftHalf = image.copy(0, 0, 128, 256);
    QImage rightHalf = image.copy(128, 0, 128, 256);
    // The window's border is as dark as a button: look inside it.
    leftHalf = leftHalf.copy(16, 0, 112, 256);
    // The trims take 16 columns off each outer side and leave the middle alone: columns 16 to 127
    // remain on the left and 128 to 239 on the right.
    rightHalf = rightHalf.copy(0, 0, 112, 256);
    QCOMPARE(RunsInRow(leftHalf, titleRow, isButton), 1);
    QCOMPARE(RunsInRow(rightHalf, titleRow, isButton), 3);
}

// A raw pixel file as the build tool writes it: the header, then paPixels words.
QByteArray PixelFile(quint32 paWidth, quint32 paHeight, const QList<QRgb> &paPixels) {
    // The header is copied as it lies in memory, so its numbers are in the byte order of the
    // machine running the test. paPixels is not checked against width times height, which leaves
    // the caller free to make files that disagree with their header.
    const ArtworkPixelsHeader header{paWidth, paHeight};
    QByteArray file(reinterpret_cast<const char *>(&header), sizeof header);
    file.append(reinterpret_cast<const char *>(paPixels.constData()),
                paPixels.size() * qsizetype(sizeof(QRgb)));
    return file;
}

void TestArtwork::rawPixelFileIsCheckedBeforeUse_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("usable");
    // One opaque and one half-transparent pixel, as alpha, red, green and blue. The second keeps
    // its colour channels at or below its alpha, as premultiplied pixels must. The test compares
    // against the same two words, so a change here has to be made there as well.
    const QList<QRgb> twoPixels{0xff102030u, 0x80402010u};
    const QByteArray good = PixelFile(2, 1, twoPixels);
    QTest::newRow("two by one") << good << true;
    QTest::newRow("one by two") << PixelFile(1, 2, twoPixels) << true;
    QTest::newRow("nothing") << QByteArray() << false;
    QTest::newRow("header cut short") << good.left(int(sizeof(ArtworkPixelsHeader)) - 1) << false;
    // The length has to fit exactly: one byte less than the header promises is refused, and so is
    // one byte more in the row below.
    QTest::newRow("last pixel cut short") << good.chopped(1) << false;
    QTest::newRow("a byte too many") << good + '\0' << false;
    // A file of 0 x 1 pixels has just the length its header calls for, so only a check on the
    // dimensions themselves can refuse it.
    QTest::newRow("no width") << PixelFile(0, 1, {}) << false;
    QTest::newRow("no height") << PixelFile(1, 0, {}) << false;
    // The file carries all its pixels, so its length is right and the limit on the size is the
    // only ground for refusing it. A picture of exactly ArtworkMaximumSize is not tried.
    QTest::newRow("taller than allowed")
        << PixelFile(1, ArtworkMaximumSize + 1, QList<QRgb>(ArtworkMaximumSize + 1)) << false;
    QTest::newRow("wider than allowed")
        << PixelFile(ArtworkMaximumSize + 1, 1, QList<QRgb>(ArtworkMaximumSize + 1)) << false;
}

void TestArtwork::rawPixelFileIsCheckedBeforeUse() {
    QFETCH(QByteArray, file);
    QFETCH(bool, usable);
    const QImage image =
        ArtworkPixelsImage(reinterpret_cast<const uchar *>(file.constData()), file.size());
    // A refused file shows as a null image, and there is nothing further to compare then.
    QCOMPARE(!image.isNull(), usable);
    if (!usable)
        return;
    QCOMPARE(image.format(), ArtworkPixelFormat);
    const QList<QRgb> pixels{0xff102030u, 0x80402010u};
    // index runs on across rows, so both shapes are read in file order: two by one as one row of
    // two, one by two as two rows of one. Fetching each row by constScanLine keeps any padding
    // between rows out of the comparison.
    int index = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(reinterpret_cast<const QRgb *>(image.constScanLine(y))[x], pixels.at(index++));
}

// The display scales the build renders for, in percent.
const QList<int> ArtworkScales{ORVANTA_ARTWORK_SCALES};

// The SVG as QSvgRenderer draws it into paSize pixels, with its colour paClear made transparent.
QImage RenderedSvg(const QString &paFile, int paSize, const QColor &paClear) {
    QSvgRenderer renderer(QStringLiteral(ORVANTA_ARTWORK_SOURCE_DIR "/") + paFile);
    QImage image(paSize, paSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so without this the unpainted ground would be
    // random.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, paSize, paSize));
    // Painting must have ended before the image is converted, because a painter still active would
    // be left working on the old pixel data.
    painter.end();
    image.convertTo(QImage::Format_ARGB32);
    // An invalid colour, as QColor() gives, means that nothing is cleared. Otherwise only exact
    // opaque matches go: an edge pixel blended from grey and outline keeps its colour.
    if (paClear.isValid()) {
        for (int y = 0; y < paSize; ++y)
            for (int x = 0; x < paSize; ++x)
                if (image.pixel(x, y) == paClear.rgba())
                    image.setPixel(x, y, 0u);
    }
    return image;
}

QSet<QRgb> Colours(const QImage &paImage) {
    QSet<QRgb> colours;
    // All fully transparent pixels count as the one entry 0, whatever colour bits they carry, so
    // they cannot appear as additional colours.
    for (int y = 0; y < paImage.height(); ++y)
        for (int x = 0; x < paImage.width(); ++x)
            colours.insert(paImage.pixelColor(x, y).alpha() == 0 ? 0u : paImage.pixel(x, y));
    return colours;
}

void TestArtwork::everyScaleIsTheSvgRenderedAtItsSize_data() {
    QTest::addColumn<QIcon>("icon");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("svg");
    QTest::addColumn<QColor>("clear");
    QTest::addColumn<bool>("pixelGrid");
    QTest::addColumn<int>("percent");
    // The names stand in image list order, as the index picks both the icon and its SVG: 4 is
    // arrow_left and 5 is cross, matching the points in imageListColours. A picture added to the
    // list needs its name added at the same place, or at(index) runs past the end.
    const QStringList imageList{
        "avi_letters", "bmp_letters", "lettering",   "lettering_brown", "arrow_left",
        "cross",       "arrow_right", "open_folder", "arrow_left_bar",  "arrow_right_bar"};
    for (const int percent : ArtworkScales) {
        for (int index = 0; index < ImageListCount; ++index)
            QTest::addRow("%s at %d %%", qPrintable(imageList.at(index)), percent)
                << ImageListIcon(index) << ImageListSize.width()
                << QStringLiteral("image_list/%1.svg").arg(imageList.at(index)) << QColor() << true
                << percent;
        // This is the one SVG with a colour to clear; the others pass an invalid QColor.
        QTest::addRow("Last glyph at %d %%", percent)
            << LastGlyphIcon() << LastGlyphSize.width() << QStringLiteral("last_glyph.svg")
            << GlyphGrey << true << percent;
        // pixelGrid is false here, so the window icon is compared with the smoothed rendering at
        // fractional scales too.
        for (const int size : WindowIconSizes)
            QTest::addRow("window icon %d at %d %%", size, percent)
                << MainIcon() << size << QStringLiteral("orvanta.svg") << QColor() << false
                << percent;
    }
}

// At whole scales a picture is the SVG rendered at its size in pixels. At the others a picture
// drawn on whole pixels keeps its edges sharp: it has no colour its SVG lacks, and wherever a
// smoothed rendering has one of those colours, it has the same.
void TestArtwork::everyScaleIsTheSvgRenderedAtItsSize() {
    QFETCH(QIcon, icon);
    QFETCH(int, size);
    QFETCH(QString, svg);
    QFETCH(QColor, clear);
    QFETCH(bool, pixelGrid);
    QFETCH(int, percent);

    const qreal scale = percent / 100.0;
    const QPixmap pixmap = icon.pixmap(QSize(size, size), scale);
    // A size that does not scale to a whole number is rounded: 16 at 125 percent is 20 pixels,
    // while 15 at 150 percent is 22.5 and becomes 23.
    const int pixels = qRound(size * scale);
    QCOMPARE(pixmap.size(), QSize(pixels, pixels));
    QCOMPARE(pixmap.devicePixelRatio(), scale);

    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage expected = RenderedSvg(svg, pixels, clear);
    // The tolerance of 1 allows for rounding when colours are premultiplied and converted back.
    if (!pixelGrid || percent % 100 == 0) {
        QVERIFY(PremultipliedAlike(image, expected, 1));
        return;
    }
    // The palette comes from the SVG at its unscaled size, where its shapes fall on whole pixels.
    const QSet<QRgb> ownColours = Colours(RenderedSvg(svg, size, clear));
    const QSet<QRgb> colours = Colours(image);
    // contains with a set asks whether all of colours is in ownColours, so a single blended shade
    // from smoothing fails the picture.
    QVERIFY2(ownColours.contains(colours),
             qPrintable(QStringLiteral("%1 colours, %2 of them its own")
                            .arg(colours.size())
                            .arg(QSet<QRgb>(colours).intersect(ownColours).size())));
    // Counts the pixels really compared, since the loop skips the others. At 20 x 20 pixels at
    // least 201 of the 400 must be compared, or the test would pass while proving little.
    int pure = 0;
    for (int y = 0; y < pixels; ++y) {
        for (int x = 0; x < pixels; ++x) {
            // Transparent pixels become 0 as they do in Colours; otherwise looking them up in
            // ownColours could miss.
            const QRgb wanted = expected.pixelColor(x, y).alpha() == 0 ? 0u : expected.pixel(x, y);
            // A blended edge pixel of the smoothed rendering has no sharp counterpart to be held
            // to. That the icon's own pixel there is a palette colour was shown above.
            if (!ownColours.contains(wanted))
                continue;
            ++pure;
            const QRgb actual = image.pixelColor(x, y).alpha() == 0 ? 0u : image.pixel(x, y);
            QVERIFY2(actual == wanted, qPrintable(QStringLiteral("(%1, %2): %3 instead of %4")
                                                      .arg(x)
                                                      .arg(y)
                                                      .arg(Describe(QColor::fromRgba(actual)),
                                                           Describe(QColor::fromRgba(wanted)))));
        }
    }
    // Most of the picture lies inside its edges.
    QVERIFY2(pure * 2 > pixels * pixels, qPrintable(QString::number(pure)));
}

// The macro supplies main and creates the application object before any slot runs, which QPixmap
// needs; that is why pictures are made inside the slots and not as global constants. The moc file
// is included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestArtwork)
#include "test_artwork.moc"
