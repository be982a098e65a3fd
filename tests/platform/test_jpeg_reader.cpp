/*
 * Reads fixture stills and files built in a temporary folder through ReadJpegFile, then checks the
 * decoded picture or the PlatformError thrown. A MessageSpy is put in place before the read under
 * test, so its list shows whether a Qt message got out during that read. The pixel helpers turn
 * decoded images into figures that can be held to a tolerance, since lossy variants cannot match
 * bit for bit. Format and size are compared before pixels, because the helpers index both images
 * by the first one's dimensions.
 */
#include "JpegReader.h"
#include "PlatformError.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace {

// The macro has to expand to a string literal, as it is joined to the text beside it at compile
// time.
QString Fixture(const QString &paName) {
    return QStringLiteral(ORVANTA_FIXTURES_DIR "/jpeg/") + paName;
}

// Collects every message that reaches the handler installed before the reader's own, so a test
// can see whether anything of the decoder got through.
class MessageSpy {
public:
    MessageSpy() {
        // The list is static and outlives each spy, so without this a message from one data row
        // would fail the next. It also means two spies must not be alive at once.
        sMessages.clear();
        fPrevious = qInstallMessageHandler(&Record);
    }
    ~MessageSpy() { qInstallMessageHandler(fPrevious); }
    MessageSpy(const MessageSpy &) = delete;
    MessageSpy &operator=(const MessageSpy &) = delete;

    const QStringList &Messages() const { return sMessages; }

private:
    // Static because Qt takes a plain function pointer with no context, which is also why the
    // messages sit in a static list. It forwards nothing, so messages caught here are not printed.
    static void Record(QtMsgType, const QMessageLogContext &, const QString &paMessage) {
        sMessages.append(paMessage);
    }

    static QStringList sMessages;
    QtMessageHandler fPrevious;
};

QStringList MessageSpy::sMessages;

// Largest difference of any colour channel between two pixels.
int ChannelDistance(QRgb paFirst, QRgb paSecond) {
    // Takes the worst channel rather than a sum: (40, 90, 160) against (43, 88, 160) gives 3.
    // Alpha is ignored.
    return std::max({std::abs(qRed(paFirst) - qRed(paSecond)),
                     std::abs(qGreen(paFirst) - qGreen(paSecond)),
                     std::abs(qBlue(paFirst) - qBlue(paSecond))});
}

// Walks the first image's area, so the second must be at least as large. An empty first image
// gives 0.
int LargestDistance(const QImage &paFirst, const QImage &paSecond) {
    int largest = 0;
    for (int y = 0; y < paFirst.height(); ++y)
        for (int x = 0; x < paFirst.width(); ++x)
            largest = std::max(largest, ChannelDistance(paFirst.pixel(x, y), paSecond.pixel(x, y)));
    return largest;
}

// Compares raw bytes, including the unused fourth byte of each RGB32 pixel, so both images need
// the same format and width.
bool RowsEqual(const QImage &paFirst, const QImage &paSecond, int paRow) {
    return std::equal(paFirst.constScanLine(paRow),
                      paFirst.constScanLine(paRow) + paFirst.bytesPerLine(),
                      paSecond.constScanLine(paRow));
}

// Compares each pixel with the first of its row; a row of one pixel counts as uniform.
bool RowIsUniform(const QImage &paImage, int paRow) {
    for (int x = 1; x < paImage.width(); ++x)
        if (paImage.pixel(x, paRow) != paImage.pixel(0, paRow))
            return false;
    return true;
}

} // namespace

// Qt Test runs the private slots in turn; one with a matching _data slot runs once for each row of
// that table.
class TestJpegReader : public QObject {
    Q_OBJECT

private slots:
    void decodesVariants_data();
    void decodesVariants();
    void truncatedFileShowsItsTopAndAFilledRest();
    void rejects_data();
    void rejects();
    void decodesAStillOfMoreThanAHundredMegapixels();
    void otherMessagesStillReachTheTerminalAfterARead();
};

void TestJpegReader::decodesVariants_data() {
    QTest::addColumn<QString>("fixture");
    // How far each channel may stray from the baseline colour still, or -1 to compare nothing.
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<bool>("grey");

    // The reference is this same file, so tolerance 0 asks that two reads give identical pixels.
    QTest::newRow("baseline colour") << "colour.jpg" << 0 << false;
    QTest::newRow("progressive") << "progressive.jpg" << 12 << false;
    QTest::newRow("CMYK") << "cmyk.jpg" << 40 << false;
    QTest::newRow("greyscale") << "grey.jpg" << -1 << true;
    // With no reference to compare, this row still has to give the full size, some colour and a
    // wide range of brightness.
    QTest::newRow("damaged in the middle") << "corrupt.jpg" << -1 << false;
}

void TestJpegReader::decodesVariants() {
    QFETCH(QString, fixture);
    QFETCH(int, tolerance);
    QFETCH(bool, grey);

    // Read before the spy exists, so only the read of the row's own fixture is judged for
    // messages.
    const QImage reference = ReadJpegFile(Fixture("colour.jpg"));
    MessageSpy spy;
    const QImage image = ReadJpegFile(Fixture(fixture));

    QCOMPARE(spy.Messages(), QStringList());
    QCOMPARE(image.format(), QImage::Format_RGB32);
    QCOMPARE(image.size(), QSize(160, 120));
    if (tolerance >= 0)
        QVERIFY2(LargestDistance(image, reference) <= tolerance,
                 qPrintable(QString::number(LargestDistance(image, reference))));

    // The extremes start at the opposite ends, so the first pixel replaces both.
    int darkest = 255;
    int brightest = 0;
    bool channelsEqual = true;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            channelsEqual =
                channelsEqual && qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel);
            darkest = std::min(darkest, qGray(pixel));
            brightest = std::max(brightest, qGray(pixel));
        }
    }
    // One coloured pixel is enough to clear the flag, so grey rows need equal channels everywhere
    // and the others at least one coloured pixel.
    QCOMPARE(channelsEqual, grey);
    // A picture, not a flat fill.
    QVERIFY(brightest - darkest > 100);
}

void TestJpegReader::truncatedFileShowsItsTopAndAFilledRest() {
    const QImage whole = ReadJpegFile(Fixture("colour.jpg"));
    MessageSpy spy;
    const QImage truncated = ReadJpegFile(Fixture("truncated.jpg"));

    QCOMPARE(spy.Messages(), QStringList());
    QCOMPARE(truncated.format(), QImage::Format_RGB32);
    QCOMPARE(truncated.size(), whole.size());
    // The first row of blocks lies well inside the half that is present.
    for (int row = 0; row < 8; ++row)
        QVERIFY2(RowsEqual(truncated, whole, row), qPrintable(QString::number(row)));
    const int last = truncated.height() - 1;
    QVERIFY(RowIsUniform(truncated, last));
    // Shows the uniform last row comes from the filling and not from the picture itself.
    QVERIFY(!RowIsUniform(whole, last));
    // The missing part is filled the same way every time.
    QCOMPARE(ReadJpegFile(Fixture("truncated.jpg")), truncated);
}

// Each row sets either a fixture or a made file and leaves the other empty.
void TestJpegReader::rejects_data() {
    QTest::addColumn<QString>("fixture");
    // Built in the temporary folder instead of taken from the fixtures: "empty", "folder",
    // "missing", "unreadable".
    QTest::addColumn<QString>("made");
    // The message starts with this text, where "%1" stands for the path.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("contained");

    const QString cannotOpen = QStringLiteral("Cannot open file \"%1\". ");
    const QString jpegError = QStringLiteral("JPEG error: ");

    QTest::newRow("empty file") << ""
                                << "empty" << jpegError << "empty";
    QTest::newRow("headers without a scan") << "header-only.jpg"
                                            << "" << jpegError << "SOS";
    QTest::newRow("PNG named .jpg") << "png-named.jpg"
                                    << "" << jpegError << "Not a JPEG file";
    QTest::newRow("text named .jpg") << "text.jpg"
                                     << "" << jpegError << "Not a JPEG file";
    QTest::newRow("larger than the limit") << "oversized.jpg"
                                           << "" << jpegError << "60000 x 60000";
    QTest::newRow("missing file") << ""
                                  << "missing" << cannotOpen << "No such file or directory";
    QTest::newRow("folder") << ""
                            << "folder" << cannotOpen << "directory";
    QTest::newRow("not permitted") << ""
                                   << "unreadable" << cannotOpen << "Permission denied";
}

void TestJpegReader::rejects() {
    QFETCH(QString, fixture);
    QFETCH(QString, made);
    QFETCH(QString, start);
    QFETCH(QString, contained);

    // Root can open a file whatever its permission bits, so the expected failure would not come.
    if (made == "unreadable" && geteuid() == 0)
        QSKIP("Running as root: file permissions do not keep the reader out");

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // With an empty fixture name this is just the fixtures folder, and the branch below replaces
    // it. For "missing" the new path is set but nothing is created there.
    QString path = Fixture(fixture);
    if (!made.isEmpty()) {
        path = folder.filePath(made + QStringLiteral(".jpg"));
        if (made == "empty" || made == "unreadable") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The contents are a decodable still, so only the permissions can make the read fail.
            // Removing them while the file is open does not stop the write, as they are checked on
            // opening.
            if (made == "unreadable") {
                QFile colour(Fixture("colour.jpg"));
                QVERIFY(colour.open(QIODevice::ReadOnly));
                file.write(colour.readAll());
                QVERIFY(file.setPermissions(QFileDevice::Permissions()));
            }
        } else if (made == "folder") {
            QVERIFY(QDir(folder.path()).mkdir(made + QStringLiteral(".jpg")));
        }
    }

    MessageSpy spy;
    try {
        ReadJpegFile(path);
        QFAIL("No failure raised");
    } catch (const PlatformError &error) {
        // QString::arg warns when the text has no placeholder; the spy would record that and the
        // last check would fail.
        const QString expectedStart = start.contains("%1") ? start.arg(path) : start;
        QVERIFY2(error.Message().startsWith(expectedStart), qPrintable(error.Message()));
        QVERIFY2(error.Message().contains(contained), qPrintable(error.Message()));
        // Something follows the prefix: a reason, not just the label.
        QVERIFY(error.Message().size() > expectedStart.size() + 3);
    }
    QCOMPARE(spy.Messages(), QStringList());
}

void TestJpegReader::decodesAStillOfMoreThanAHundredMegapixels() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("large.jpg");
    const QSize size(12000, 9000);
    // The three channels differ widely, so swapping red and blue would far exceed the tolerance of
    // 4.
    const QColor background(40, 90, 160);
    const QColor corner(250, 200, 20);
    {
        // 12000 x 9000 is 108 million pixels, or 432 million bytes at four bytes each. The block
        // frees this image before the read allocates its own.
        QImage large(size, QImage::Format_RGB32);
        large.fill(background);
        // A mark in the last rows shows the decoder got to the very end of the scan.
        QPainter(&large).fillRect(QRect(size.width() - 64, size.height() - 64, 64, 64), corner);
        QVERIFY(large.save(path, "JPEG", 90));
    }

    MessageSpy spy;
    const QImage image = ReadJpegFile(path);

    QCOMPARE(spy.Messages(), QStringList());
    QCOMPARE(image.size(), size);
    QCOMPARE(image.format(), QImage::Format_RGB32);
    QVERIFY(ChannelDistance(image.pixel(10, 10), background.rgb()) <= 4);
    // The sampled point lies 54 pixels inside the mark and 10 from the picture's edge, clear of
    // the blur compression leaves where the colours meet.
    QVERIFY(ChannelDistance(image.pixel(size.width() - 10, size.height() - 10), corner.rgb()) <= 4);
}

void TestJpegReader::otherMessagesStillReachTheTerminalAfterARead() {
    MessageSpy spy;
    ReadJpegFile(Fixture("corrupt.jpg"));
    qWarning("after the read");
    // An exact match proves two things: the damaged file's read added no message, and the later
    // warning reached the spy once.
    QCOMPARE(spy.Messages(), QStringList{"after the read"});
}

QTEST_MAIN(TestJpegReader)
#include "test_jpeg_reader.moc"
