// The scaled decode of whole JPEG stills for the overview's cells, held against a full-size decode
// scaled down by Qt's smooth (area-averaging) scaling, and the bitmap thumbnails against the same.
#include "JpegReader.h"
#include "PictureArea.h"
#include "PlatformError.h"
#include "StillBytes.h"
#include "Thumbnail.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstdlib>

namespace {

// Large enough for a decode of the whole of any still here.
constexpr QSize WholeArea(1 << 14, 1 << 14);

// Smooth gradients with a few flat blocks: what a camera's still holds, and nothing that puts
// the two scalings' different filters at odds beyond a few levels.
QImage Scene(QSize paSize) {
    QImage image(paSize, QImage::Format_RGB32);
    for (int y = 0; y < paSize.height(); ++y)
        for (int x = 0; x < paSize.width(); ++x)
            image.setPixel(
                x, y,
                qRgb(255 * x / paSize.width(), 255 * y / paSize.height(),
                     128 + 100 * std::sin(6.0 * (x + y) / (paSize.width() + paSize.height()))));
    QPainter painter(&image);
    painter.fillRect(QRect(QPoint(paSize.width() / 8, paSize.height() / 8), paSize / 4),
                     QColor(200, 30, 60));
    painter.fillRect(QRect(QPoint(paSize.width() / 2, paSize.height() / 2), paSize / 3),
                     QColor(20, 160, 220));
    return image;
}

struct Difference {
    double Mean = 0;
    int Largest = 0;
    double FarShare = 0; // of the pixels, those with a channel more than FarLevels off
};
constexpr int FarLevels = 16;

Difference Compare(const QImage &paActual, const QImage &paExpected) {
    Difference difference;
    qint64 sum = 0;
    qint64 far = 0;
    for (int y = 0; y < paActual.height(); ++y)
        for (int x = 0; x < paActual.width(); ++x) {
            const QRgb actual = paActual.pixel(x, y);
            const QRgb expected = paExpected.pixel(x, y);
            int largest = 0;
            for (const int channel : {std::abs(qRed(actual) - qRed(expected)),
                                      std::abs(qGreen(actual) - qGreen(expected)),
                                      std::abs(qBlue(actual) - qBlue(expected))}) {
                sum += channel;
                largest = std::max(largest, channel);
            }
            difference.Largest = std::max(difference.Largest, largest);
            far += largest > FarLevels ? 1 : 0;
        }
    const double pixels = static_cast<double>(paActual.width()) * paActual.height();
    difference.Mean = static_cast<double>(sum) / (3.0 * pixels);
    difference.FarShare = static_cast<double>(far) / pixels;
    return difference;
}

bool ChannelsClose(QRgb paActual, QRgb paExpected, int paTolerance) {
    return std::abs(qRed(paActual) - qRed(paExpected)) <= paTolerance &&
           std::abs(qGreen(paActual) - qGreen(paExpected)) <= paTolerance &&
           std::abs(qBlue(paActual) - qBlue(paExpected)) <= paTolerance;
}

} // namespace

class JpegThumbnailTest : public QObject {
    Q_OBJECT

private slots:
    // Sizes that divide by the decoder's eighths and sizes that do not, smaller and larger than a
    // cell, each colour model the reader takes. Tolerance: both scalings average the same decoded
    // content, one in the transform (each 8 x 8 block's low frequencies), one over pixels; they
    // part by rounding and by how the halved chroma is brought back, a level or two on average.
    // Where a flat block's edge meets the gradient the two filters' footprints can put the edge a
    // pixel apart: those pixels, under 3 % of them (the blocks' rims), may differ by more than 16.
    // A wrong scale, crop, row or colour order fails on the mean and the share at once.
    void scaledDecodeMatchesAScaledFullDecode_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("colours");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("picture area, a quarter exactly")
            << PictureArea::Size << int(JpegColours::YCbCr) << PictureArea::CellSize;
        QTest::newRow("12 MP") << QSize(4000, 3000) << int(JpegColours::YCbCr) << QSize(180, 135);
        QTest::newRow("odd size") << QSize(723, 577) << int(JpegColours::YCbCr) << QSize(180, 144);
        QTest::newRow("tall") << QSize(600, 1600) << int(JpegColours::YCbCr) << QSize(54, 144);
        QTest::newRow("smaller than a cell")
            << QSize(90, 72) << int(JpegColours::YCbCr) << PictureArea::CellSize;
        QTest::newRow("grey") << PictureArea::Size << int(JpegColours::Grey)
                              << PictureArea::CellSize;
        QTest::newRow("inks") << QSize(1440, 1152) << int(JpegColours::AdobeInks)
                              << PictureArea::CellSize;
    }
    void scaledDecodeMatchesAScaledFullDecode() {
        QFETCH(QSize, size);
        QFETCH(int, colours);
        QFETCH(QSize, expected);
        JpegEncoding encoding;
        encoding.Colours = static_cast<JpegColours>(colours);
        const QByteArray data = EncodedJpeg(Scene(size), encoding);

        const QImage thumbnail = DecodeJpegToFit(data, PictureArea::CellSize);
        QCOMPARE(thumbnail.size(), expected);
        QCOMPARE(thumbnail.format(), QImage::Format_RGB32);
        const QImage reference =
            DecodeJpeg(data, WholeArea)
                .scaled(expected, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_RGB32);
        const Difference difference = Compare(thumbnail, reference);
        QVERIFY2(difference.Mean <= 2.0 && difference.FarShare <= 0.03,
                 qPrintable(QStringLiteral("mean %1, largest %2, far %3")
                                .arg(difference.Mean)
                                .arg(difference.Largest)
                                .arg(difference.FarShare)));
    }

    // A still the decoder refuses throws as the full-size reader does; a file that is not there
    // says so.
    void failuresAreThrown() {
        QVERIFY_THROWS_EXCEPTION(PlatformError,
                                 DecodeJpegToFit(QByteArray("not a still"), PictureArea::CellSize));
        QVERIFY_THROWS_EXCEPTION(
            PlatformError,
            ReadJpegThumbnail(QStringLiteral("/nonexistent/a.jpg"), PictureArea::CellSize));
        QVERIFY_THROWS_EXCEPTION(
            PlatformError,
            ReadBitmapThumbnail(QStringLiteral("/nonexistent/a.bmp"), PictureArea::CellSize));
    }

    // Bitmaps have no scaled decode: the whole picture is read and scaled smoothly.
    void bitmapThumbnailIsTheWholeBitmapScaled() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("scene.bmp"));
        const QImage scene = Scene(QSize(1000, 400));
        QVERIFY(scene.save(path, "BMP"));
        const QImage thumbnail = ReadBitmapThumbnail(path, PictureArea::CellSize);
        QCOMPARE(thumbnail.size(), QSize(180, 72));
        // Its far corners made it in, in their colours: nothing was cut to the picture area.
        QVERIFY(ChannelsClose(thumbnail.pixel(179, 0), scene.pixel(999, 0), 12));
        QVERIFY(ChannelsClose(thumbnail.pixel(179, 71), scene.pixel(999, 399), 12));
        QVERIFY(ChannelsClose(thumbnail.pixel(0, 71), scene.pixel(0, 399), 12));
    }
};

QTEST_MAIN(JpegThumbnailTest)
#include "test_jpeg_thumbnail.moc"
