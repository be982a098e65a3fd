// The window at the display scale this run was started with (QT_SCALE_FACTOR; the build runs it
// at every scale the artwork is made for): its geometry scales as a whole, its buttons draw the
// pixels made for the scale one to one, and the picture area shows the same still pixels, larger.
#include "Artwork.h"
#include "Image.h"
#include "KeyTable.h"
#include "OverviewGrid.h"
#include "OverviewView.h"
#include "WindowTestSupport.h"

#include <QRadioButton>

#include <cmath>
#include <optional>

namespace {

qreal AskedScale() {
    bool isNumber = false;
    const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&isNumber);
    return isNumber ? scale : 1.0;
}

// A still whose every pixel names its own place: red and green the low bits of x and y, blue
// their high bits.
QImage CoordinateStill() {
    QImage still(PictureArea::Size, QImage::Format_RGB32);
    for (int y = 0; y < still.height(); ++y)
        for (int x = 0; x < still.width(); ++x)
            still.setPixel(x, y, qRgb(x & 0xff, y & 0xff, (x >> 8) << 4 | (y >> 8)));
    return still;
}

QPoint PlaceNamedBy(QRgb paPixel) {
    return {qRed(paPixel) | (qBlue(paPixel) >> 4) << 8, qGreen(paPixel) | (qBlue(paPixel) & 15)
                                                                              << 8};
}

// Where paPicture's opaque pixels stand exactly in paDrawn; a null point when nowhere.
std::optional<QPoint> FindExactly(const QImage &paDrawn, const QImage &paPicture) {
    for (int top = 0; top + paPicture.height() <= paDrawn.height(); ++top) {
        for (int left = 0; left + paPicture.width() <= paDrawn.width(); ++left) {
            bool same = true;
            for (int y = 0; same && y < paPicture.height(); ++y)
                for (int x = 0; same && x < paPicture.width(); ++x)
                    same = qAlpha(paPicture.pixel(x, y)) < 255 ||
                           paDrawn.pixel(left + x, top + y) == paPicture.pixel(x, y);
            if (same)
                return QPoint(left, top);
        }
    }
    return std::nullopt;
}

} // namespace

class DisplayScaleTest : public WindowTestBase {
    Q_OBJECT

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    void geometryScalesAsAWhole() {
        const qreal scale = AskedScale();
        QCOMPARE(fForm->devicePixelRatio(), scale);
        // The same layout in logical pixels: every control keeps its place relative to the rest.
        QCOMPARE(fForm->size(), QSize(738, 644));
        QCOMPARE(fForm->BitBtn4->geometry(), QRect(8, 8, 92, 25));
        QCOMPARE(fForm->BitBtn6->geometry(), QRect(498, 8, 92, 25));
        QCOMPARE(fForm->Image1->size(), PictureArea::Size);
        // Drawn with that many more pixels.
        const QImage window = fForm->grab().toImage();
        QCOMPARE(window.size(), QSize(738, 644) * scale);
    }

    // The images of the buttons come one to one from the pictures made for the scale; the Last
    // glyph only where its 15 pixels make whole device pixels: elsewhere Qt fits its picture of
    // 15 times the scale, rounded, into a rectangle of the unrounded size.
    void buttonsDrawThePicturesMadeForTheScale_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("Open files") << "BitBtn4";
        QTest::newRow("Last") << "BitBtn6";
    }
    void buttonsDrawThePicturesMadeForTheScale() {
        QFETCH(QString, button);
        const qreal scale = AskedScale();
        ActionButton *actionButton = button == "BitBtn4" ? fForm->BitBtn4 : fForm->BitBtn6;
        const QSize size = actionButton->iconSize();
        const qreal device = size.width() * scale;
        if (device != std::floor(device))
            QSKIP("no whole number of device pixels at this scale");
        const QIcon::Mode mode = actionButton->isEnabled() ? QIcon::Normal : QIcon::Disabled;
        const QImage picture = actionButton->icon()
                                   .pixmap(size, scale, mode)
                                   .toImage()
                                   .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(picture.size(), size * scale);
        const QImage drawn = actionButton->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(FindExactly(drawn, picture).has_value(), qPrintable(button));
    }

    void stillShowsItsPixelsScaledWithTheWindow() {
        const qreal scale = AskedScale();
        // A complete set, so no frame marks it; its bitmap still shows once chosen.
        fDialogs.OpenAnswers = {fFolder->CompleteSet("gate_0301_2215", Qt::red)};
        QVERIFY(CoordinateStill().save(fFolder->Path("gate_0301_2215.bmp"), "BMP"));
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        QTest::mouseClick(fForm->RadioGroup1->Button(PictureArea::BitmapKind), Qt::LeftButton);
        QTRY_COMPARE(fForm->Image1->Bitmap().size(), PictureArea::Size);
        QTRY_COMPARE(fForm->Image1->Bitmap().pixel(719, 575), CoordinateStill().pixel(719, 575));

        const QImage drawn = fForm->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(drawn.size(), PictureArea::Size * scale);
        const bool whole = scale == std::floor(scale);
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                // The still's pixel under the device pixel's centre, give or take one where the
                // scale is not whole; exactly where it is, so every still pixel stays sharp.
                const QPoint shown = PlaceNamedBy(drawn.pixel(x, y));
                const QPoint under(int((x + 0.5) / scale), int((y + 0.5) / scale));
                const int slack = whole ? 0 : 1;
                if (std::abs(shown.x() - under.x()) > slack ||
                    std::abs(shown.y() - under.y()) > slack)
                    QFAIL(qPrintable(QStringLiteral("device pixel (%1, %2) shows still pixel "
                                                    "(%3, %4), not (%5, %6)")
                                         .arg(x)
                                         .arg(y)
                                         .arg(shown.x())
                                         .arg(shown.y())
                                         .arg(under.x())
                                         .arg(under.y())));
            }
        }
        // Corner to corner: the whole still, nothing cut.
        QCOMPARE(PlaceNamedBy(drawn.pixel(0, 0)), QPoint(0, 0));
        QCOMPARE(PlaceNamedBy(drawn.pixel(drawn.width() - 1, drawn.height() - 1)),
                 QPoint(PictureArea::Width - 1, PictureArea::Height - 1));
    }

    // Fitted, a still as large as the area's device pixels is read whole and lands on them one to
    // one: a checkerboard of single pixels stays black and white, not grey. The overview's
    // thumbnails are read for the device pixels of their cells.
    void fittedStillAndThumbnailsLandOnDevicePixels() {
        const qreal scale = AskedScale();
        const QSize device = PictureArea::Size * scale;
        QImage board(device, QImage::Format_RGB32);
        for (int y = 0; y < board.height(); ++y)
            for (int x = 0; x < board.width(); ++x)
                board.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        fDialogs.OpenAnswers = {fFolder->CompleteSet("gate_0301_2215", Qt::red)};
        QVERIFY(board.save(fFolder->Path("gate_0301_2215.bmp"), "BMP"));
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        QTest::mouseClick(fForm->RadioGroup1->Button(PictureArea::BitmapKind), Qt::LeftButton);
        fForm->FitPicture->trigger();
        QTRY_COMPARE(fForm->Image1->Bitmap().size(), device);
        QCOMPARE(fForm->Image1->Bitmap().deviceIndependentSize().toSize(), PictureArea::Size);

        const QImage drawn = fForm->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(drawn.size(), device);
        int unlike = 0;
        for (int y = device.height() / 4; y < device.height() * 3 / 4; ++y)
            for (int x = device.width() / 4; x < device.width() * 3 / 4; ++x)
                unlike += drawn.pixel(x, y) != board.pixel(x, y);
        QCOMPARE(unlike, 0);

        QTest::keyClick(fForm, KeyTable::KeyOf(KeyTable::Command::ToggleOverview).key());
        QVERIFY(fForm->IsOverviewShown());
        const OverviewGrid &grid = *fForm->Overview->Grid1;
        QTRY_COMPARE(grid.Cell(0).Shows, GridCell::Content::Picture);
        QCOMPARE(grid.Cell(0).Picture.size(), PictureArea::CellSize * scale);
        QCOMPARE(grid.Cell(0).Picture.deviceIndependentSize().toSize(), PictureArea::CellSize);
    }
};

QTEST_MAIN(DisplayScaleTest)
#include "test_display_scale.moc"
