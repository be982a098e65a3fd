// Stills fitted into the picture area: larger ones scaled down whole with their proportions kept,
// the others exactly as the natural readers show them, and failures as those readers report them.
#include "BitmapReader.h"
#include "BoxReduction.h"
#include "JpegReader.h"
#include "LittleEndian.h"
#include "PictureArea.h"
#include "Pixels.h"
#include "PlatformError.h"
#include "StillBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cmath>

namespace {

// How a still is written: a JPEG, a bitmap as Qt writes it (bottom up), or the same bitmap with
// its rows stored top down.
enum class Kind { Jpeg, Bitmap, TopDownBitmap };

// The same 24-bit bitmap with its rows stored top down: a negative height, the rows reversed.
QByteArray TopDown(const QByteArray &paBottomUp) {
    const auto offset = qFromLittleEndian<quint32>(paBottomUp.constData() + 10);
    const auto width = qFromLittleEndian<qint32>(paBottomUp.constData() + 18);
    const auto height = qFromLittleEndian<qint32>(paBottomUp.constData() + 22);
    const qsizetype stride = (qsizetype{width} * 3 + 3) / 4 * 4;
    QByteArray topDown = paBottomUp.left(offset);
    qToLittleEndian<qint32>(-height, topDown.data() + 22);
    for (int row = height - 1; row >= 0; --row)
        topDown.append(paBottomUp.mid(offset + row * stride, stride));
    return topDown;
}

QByteArray Encoded(const QImage &paPicture, Kind paKind) {
    switch (paKind) {
    case Kind::Jpeg:
        return EncodedImage(paPicture, "JPEG");
    case Kind::Bitmap:
        return EncodedImage(paPicture, "BMP");
    case Kind::TopDownBitmap:
        return TopDown(EncodedImage(paPicture, "BMP"));
    }
    return {};
}

QString Write(const QTemporaryDir &paFolder, const QByteArray &paContent) {
    const QString path = paFolder.filePath(QStringLiteral("still"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(paContent) != paContent.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QImage ReadFitted(Kind paKind, const QString &paPath, QSize *paWholeSize = nullptr) {
    return paKind == Kind::Jpeg ? ReadJpegFileFitted(paPath, PictureArea::Size, paWholeSize)
                                : ReadBitmapFileFitted(paPath, PictureArea::Size, paWholeSize);
}

QImage ReadNatural(Kind paKind, const QString &paPath, QSize *paWholeSize = nullptr) {
    return paKind == Kind::Jpeg ? ReadJpegFile(paPath, PictureArea::Size, paWholeSize)
                                : ReadBitmapFile(paPath, PictureArea::Size, paWholeSize);
}

// The message of what paRead throws, or empty when it throws nothing.
template <typename Read> QString FailureOf(const Read &paRead) {
    try {
        paRead();
    } catch (const PlatformError &error) {
        return error.Message();
    }
    return {};
}

// An RLE8 bitmap of paWidth x 4 pixels: its top two rows palette colours 0 and 1, its bottom two
// 2 and 3, each colour filling half the width. Requires paWidth a multiple of 4 up to 1020.
QByteArray RunLengthQuadrants(int paWidth) {
    QByteArray data;
    const auto run = [&](int paLength, int paIndex) {
        data.append(static_cast<char>(paLength)).append(static_cast<char>(paIndex));
    };
    // Rows from the bottom up, each in two runs of two halves, then the end of the line.
    for (const int top : {2, 2, 0, 0}) {
        for (const int index : {top, top + 1}) {
            run(paWidth / 4, index);
            run(paWidth / 4, index);
        }
        data.append('\0').append('\0');
    }
    data.append('\0').append('\1');
    QByteArray head;
    AppendUint32(head, 40);
    AppendUint32(head, static_cast<quint32>(paWidth));
    AppendUint32(head, 4);
    AppendUint16(head, 1);
    AppendUint16(head, 8);
    AppendUint32(head, 1); // RLE8
    AppendUint32(head, static_cast<quint32>(data.size()));
    AppendUint32(head, 2835);
    AppendUint32(head, 2835);
    AppendUint32(head, 4);
    AppendUint32(head, 0);
    for (const QColor &colour : QuadrantColours) {
        head.append(static_cast<char>(colour.blue())).append(static_cast<char>(colour.green()));
        head.append(static_cast<char>(colour.red())).append('\0');
    }
    QByteArray file("BM");
    const qsizetype offset = 14 + head.size();
    AppendUint32(file, static_cast<quint32>(offset + data.size()));
    AppendUint32(file, 0);
    AppendUint32(file, static_cast<quint32>(offset));
    return file.append(head).append(data);
}

// A picture of paSize whose pixel (x, y) is grey of level paLevel(x, y).
template <typename Level> QImage Grey(QSize paSize, const Level &paLevel) {
    QImage image(paSize, QImage::Format_RGB32);
    for (int y = 0; y < paSize.height(); ++y)
        for (int x = 0; x < paSize.width(); ++x)
            image.setPixel(x, y, qRgb(paLevel(x, y), paLevel(x, y), paLevel(x, y)));
    return image;
}

} // namespace

class FittedStillTest : public QObject {
    Q_OBJECT

private slots:
    // Each pixel away from the middle lines shows its quadrant's colour: the whole still made it
    // in, scaled, not cut. Bitmaps are averaged over whole blocks of one colour, so exactly; JPEG
    // within its loss, away from the band its blocks blur at an edge.
    void largeStillsAreFittedWhole_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("fitted");
        QTest::newRow("JPEG 1920 x 1080")
            << int(Kind::Jpeg) << QSize(1920, 1080) << QSize(720, 405);
        QTest::newRow("bitmap 1920 x 1080")
            << int(Kind::Bitmap) << QSize(1920, 1080) << QSize(720, 405);
        QTest::newRow("top-down bitmap 1920 x 1080")
            << int(Kind::TopDownBitmap) << QSize(1920, 1080) << QSize(720, 405);
        QTest::newRow("JPEG 4000 x 3000")
            << int(Kind::Jpeg) << QSize(4000, 3000) << QSize(720, 540);
        QTest::newRow("JPEG tall") << int(Kind::Jpeg) << QSize(600, 1200) << QSize(288, 576);
        QTest::newRow("bitmap tall") << int(Kind::Bitmap) << QSize(600, 1200) << QSize(288, 576);
        QTest::newRow("JPEG only wider") << int(Kind::Jpeg) << QSize(1000, 300) << QSize(720, 216);
        QTest::newRow("bitmap only taller")
            << int(Kind::Bitmap) << QSize(700, 1000) << QSize(403, 576);
    }
    void largeStillsAreFittedWhole() {
        QFETCH(int, kind);
        QFETCH(QSize, size);
        QFETCH(QSize, fitted);
        QTemporaryDir folder;
        const QString path = Write(folder, Encoded(QuadrantPicture(size), Kind(kind)));

        QSize whole;
        const QImage image = ReadFitted(Kind(kind), path, &whole);
        QCOMPARE(image.size(), fitted);
        QCOMPARE(image.format(), QImage::Format_RGB32);
        QCOMPARE(whole, size);
        QSize naturalWhole;
        QCOMPARE(ReadNatural(Kind(kind), path, &naturalWhole).size(),
                 size.boundedTo(PictureArea::Size));
        QCOMPARE(naturalWhole, size);

        const bool jpeg = Kind(kind) == Kind::Jpeg;
        const double band = jpeg ? 4 : 1.5;
        const int tolerance = jpeg ? 24 : 0;
        const double middleX = image.width() / 2.0;
        const double middleY = image.height() / 2.0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const double centreX = x + 0.5;
                const double centreY = y + 0.5;
                if (std::abs(centreX - middleX) < band || std::abs(centreY - middleY) < band)
                    continue;
                const QColor &expected =
                    QuadrantColours[(centreY < middleY ? 0 : 2) + (centreX < middleX ? 0 : 1)];
                if (!SameColour(image.pixel(x, y), expected, tolerance))
                    QFAIL(qPrintable(QStringLiteral("pixel %1, %2 is %3, not %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(QColor(image.pixel(x, y)).name(), expected.name())));
            }
    }

    // A still no larger than the area either way is never enlarged: pixel for pixel the natural
    // read.
    void stillsThatFitAreTheNaturalRead_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QSize>("size");
        QTest::newRow("JPEG, the area's size") << int(Kind::Jpeg) << PictureArea::Size;
        QTest::newRow("JPEG, small") << int(Kind::Jpeg) << QSize(321, 123);
        QTest::newRow("JPEG, the area's width") << int(Kind::Jpeg) << QSize(720, 100);
        QTest::newRow("bitmap, the area's size") << int(Kind::Bitmap) << PictureArea::Size;
        QTest::newRow("bitmap, tiny") << int(Kind::Bitmap) << QSize(17, 9);
        QTest::newRow("top-down bitmap, the area's height")
            << int(Kind::TopDownBitmap) << QSize(500, 576);
    }
    void stillsThatFitAreTheNaturalRead() {
        QFETCH(int, kind);
        QFETCH(QSize, size);
        QTemporaryDir folder;
        const QString path = Write(folder, Encoded(QuadrantPicture(size), Kind(kind)));

        QSize whole;
        const QImage fitted = ReadFitted(Kind(kind), path, &whole);
        QCOMPARE(fitted.size(), size);
        QCOMPARE(whole, size);
        QCOMPARE(fitted, ReadNatural(Kind(kind), path));
    }

    // Run-length rows are decoded whole, then reduced the same way.
    void runLengthBitmapsAreFittedToo() {
        QTemporaryDir folder;
        const QString path = Write(folder, RunLengthQuadrants(1000));
        QSize whole;
        const QImage image = ReadBitmapFileFitted(path, PictureArea::Size, &whole);
        QCOMPARE(whole, QSize(1000, 4));
        QCOMPARE(image.size(), QSize(720, 2));
        for (int y = 0; y < 2; ++y)
            for (int x : {0, 359, 360, 719})
                QCOMPARE(QColor(image.pixel(x, y)), QuadrantColours[2 * y + (x < 360 ? 0 : 1)]);
    }

    // Whatever the natural reader refuses, the fitted reader refuses with the same message.
    void failuresAreTheNaturalReadersFailures_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("made"); // "missing", "folder" or a file of content
        QTest::addColumn<QString>("start");

        QFile oversized(QStringLiteral(ORVANTA_FIXTURES_DIR "/jpeg/oversized.jpg"));
        QVERIFY(oversized.open(QIODevice::ReadOnly));
        const QByteArray largeJpeg = Encoded(QuadrantPicture(QSize(1920, 1080)), Kind::Jpeg);
        const QByteArray largeBitmap = Encoded(QuadrantPicture(QSize(1920, 1080)), Kind::Bitmap);
        const QString jpegError = QStringLiteral("JPEG error #");
        const QString invalid = QStringLiteral("Bitmap image is not valid");
        const QString cannotOpen = QStringLiteral("Cannot open file \"");

        QTest::newRow("JPEG empty") << int(Kind::Jpeg) << QByteArray() << "" << jpegError;
        QTest::newRow("JPEG text")
            << int(Kind::Jpeg) << QByteArray("not a still") << "" << jpegError;
        QTest::newRow("JPEG headers cut short")
            << int(Kind::Jpeg) << largeJpeg.left(200) << "" << jpegError;
        QTest::newRow("JPEG over the limit")
            << int(Kind::Jpeg) << oversized.readAll() << "" << QStringLiteral("The still \"");
        QTest::newRow("JPEG missing") << int(Kind::Jpeg) << QByteArray() << "missing" << cannotOpen;
        QTest::newRow("JPEG folder") << int(Kind::Jpeg) << QByteArray() << "folder" << cannotOpen;
        QTest::newRow("bitmap empty") << int(Kind::Bitmap) << QByteArray() << "" << invalid;
        QTest::newRow("bitmap text")
            << int(Kind::Bitmap) << QByteArray("BM not a bitmap") << "" << invalid;
        QTest::newRow("bitmap cut short")
            << int(Kind::Bitmap) << largeBitmap.left(largeBitmap.size() / 2) << "" << invalid;
        QTest::newRow("bitmap missing")
            << int(Kind::Bitmap) << QByteArray() << "missing" << cannotOpen;
        QTest::newRow("bitmap folder")
            << int(Kind::Bitmap) << QByteArray() << "folder" << cannotOpen;
    }
    void failuresAreTheNaturalReadersFailures() {
        QFETCH(int, kind);
        QFETCH(QByteArray, content);
        QFETCH(QString, made);
        QFETCH(QString, start);
        QTemporaryDir folder;
        QString path = folder.filePath(QStringLiteral("gone"));
        if (made == QLatin1String("folder"))
            QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("gone")));
        else if (made.isEmpty())
            path = Write(folder, content);

        const QString natural = FailureOf([&] { ReadNatural(Kind(kind), path); });
        QVERIFY2(natural.startsWith(start), qPrintable(natural));
        QCOMPARE(FailureOf([&] { ReadFitted(Kind(kind), path); }), natural);
    }

    // Damaged JPEG data is shown as far as it decodes, fitted like any other.
    void truncatedJpegIsFittedAsFarAsItDecodes() {
        QTemporaryDir folder;
        const QByteArray content = Encoded(QuadrantPicture(QSize(1920, 1080)), Kind::Jpeg);
        const QString path = Write(folder, content.left(content.size() / 2));
        QSize whole;
        const QImage image = ReadJpegFileFitted(path, PictureArea::Size, &whole);
        QCOMPARE(whole, QSize(1920, 1080));
        QCOMPARE(image.size(), QSize(720, 405));
        QVERIFY(SameColour(image.pixel(90, 50), QuadrantColours[0], 24));
        QVERIFY(SameColour(image.pixel(630, 50), QuadrantColours[1], 24));
    }

    // Blocks are cut at whole pixels, every source pixel in exactly one.
    void reductionAveragesWholeBlocks_data() {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<QList<int>>("levels"); // of the target, row by row
        // Source levels are 10 x + 50 y.
        // Columns [0, 2) and [2, 5), rows [0, 3): means 5 + 50 and 30 + 50.
        QTest::newRow("5 x 3 into 2 x 1") << QSize(5, 3) << QSize(2, 1) << QList<int>{55, 80};
        // Columns and rows [0, 1), [1, 2), [2, 4).
        QTest::newRow("4 x 4 into 3 x 3")
            << QSize(4, 4) << QSize(3, 3) << QList<int>{0, 10, 25, 50, 60, 75, 125, 135, 150};
        QTest::newRow("same size") << QSize(2, 2) << QSize(2, 2) << QList<int>{0, 10, 50, 60};
    }
    void reductionAveragesWholeBlocks() {
        QFETCH(QSize, source);
        QFETCH(QSize, target);
        QFETCH(QList<int>, levels);
        const QImage picture = Grey(source, [](int x, int y) { return 10 * x + 50 * y; });
        BoxReduction reduction(source, target);
        for (int y = 0; y < source.height(); ++y)
            reduction.AddRow(reinterpret_cast<const QRgb *>(picture.constScanLine(y)));
        QList<int> actual;
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x)
                actual << qGray(reduction.Image().pixel(x, y));
        QCOMPARE(actual, levels);
    }
};

QTEST_MAIN(FittedStillTest)
#include "test_fitted_still.moc"
