/*
 * Checks the JPEG reader from both its entries, ReadJpegFile for a path and DecodeJpeg for bytes
 * in memory. Stills come from the fixture folder, from EncodedJpeg or from a fixture altered on
 * the spot, and the decoded image is compared by size, format and pixels. Refused input must raise
 * a PlatformError whose message is matched piece by piece. The helpers at the top measure pixel
 * differences and divert the process's standard error stream, which is shared state and has to be
 * put back before a test ends.
 */
#include "JpegReader.h"
#include "PictureArea.h"
#include "PlatformError.h"
#include "StillBytes.h"
#include "StillFailure.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// ORVANTA_FIXTURES_DIR has to be defined as a string literal, since it is joined to "/jpeg/" at
// compile time. An empty name yields the folder itself.
QString Fixture(const QString &paName) {
    return QStringLiteral(ORVANTA_FIXTURES_DIR "/jpeg/") + paName;
}

// Everything written to the standard error stream while it lives; the decoder must not print
// its warnings there.
class ErrorOutputCapture {
public:
    // The real stream is duplicated before descriptor 2 is redirected; afterwards there would be
    // nothing left to restore. The flush sends text still buffered to its proper place instead of
    // into the capture.
    ErrorOutputCapture() : fSaved(dup(STDERR_FILENO)) {
        std::fflush(stderr);
        // The C library deletes this file by itself once it is closed, so no clean-up by name is
        // needed.
        fFile = std::tmpfile();
        dup2(fileno(fFile), STDERR_FILENO);
    }
    ~ErrorOutputCapture() {
        // Does nothing if Text() has already run. It matters when a failed check leaves the test
        // early: without it, standard error would stay diverted for the tests that follow.
        Restore();
        std::fclose(fFile);
    }
    // A copy would share the descriptor and the file, and both would be closed twice.
    ErrorOutputCapture(const ErrorOutputCapture &) = delete;
    ErrorOutputCapture &operator=(const ErrorOutputCapture &) = delete;

    // Ends the capture as well as returning it: anything written to standard error after this call
    // goes to the real stream. The rewind is needed because the redirected descriptor shares its
    // file position with fFile, which stands at the end of what was written.
    QByteArray Text() {
        Restore();
        std::rewind(fFile);
        QByteArray text;
        char buffer[256];
        // Reads until fread returns 0. A text of 600 bytes arrives as 256, 256 and 88.
        for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, fFile)) > 0;)
            text.append(buffer, static_cast<qsizetype>(count));
        return text;
    }

private:
    void Restore() {
        // A negative value marks the stream as already restored, which lets Text() and the
        // destructor both call this.
        if (fSaved < 0)
            return;
        // Has to come before dup2, or buffered text that belongs to the capture would come out on
        // the real stream.
        std::fflush(stderr);
        dup2(fSaved, STDERR_FILENO);
        close(fSaved);
        fSaved = -1;
    }

    // Duplicate of the original standard error, owned by this object; -1 once it has been put
    // back.
    int fSaved;
    std::FILE *fFile;
};

// Reads as the program shows a still: cut to the picture area, so a larger one does not come back
// whole.
QImage Read(const QString &paPath) {
    return ReadJpegFile(paPath, PictureArea::Size);
}

// Largest difference of any colour channel between two pixels.
int ChannelDistance(QRgb paFirst, QRgb paSecond) {
    // The worst channel counts, not the sum: (10, 200, 30) against (14, 190, 30) gives 10. Alpha
    // is ignored.
    return std::max({std::abs(qRed(paFirst) - qRed(paSecond)),
                     std::abs(qGreen(paFirst) - qGreen(paSecond)),
                     std::abs(qBlue(paFirst) - qBlue(paSecond))});
}

// Walks the first image's coordinates in both, so the second must be at least as large. An empty
// first image gives 0, which would pass for a perfect match; callers therefore compare sizes
// beforehand.
int LargestDistance(const QImage &paFirst, const QImage &paSecond) {
    int largest = 0;
    for (int y = 0; y < paFirst.height(); ++y)
        for (int x = 0; x < paFirst.width(); ++x)
            largest = std::max(largest, ChannelDistance(paFirst.pixel(x, y), paSecond.pixel(x, y)));
    return largest;
}

// Compares raw bytes over the first image's line length, so both images need the same format and
// width.
bool RowsEqual(const QImage &paFirst, const QImage &paSecond, int paRow) {
    return std::equal(paFirst.constScanLine(paRow),
                      paFirst.constScanLine(paRow) + paFirst.bytesPerLine(),
                      paSecond.constScanLine(paRow));
}

// Every pixel is held against the leftmost one; a row of one pixel counts as uniform.
bool RowIsUniform(const QImage &paImage, int paRow) {
    for (int x = 1; x < paImage.width(); ++x)
        if (paImage.pixel(x, paRow) != paImage.pixel(0, paRow))
            return false;
    return true;
}

// A picture with detail in every colour channel and smooth areas, so that a still decoded in the
// wrong colours, or shifted, cannot pass for it.
QImage Picture(QSize paSize) {
    QImage image(paSize, QImage::Format_RGB32);
    // At 200 x 120, red climbs from 40 to 209 across and green from 60 to 208 down, while blue
    // alternates between 60 and 180 in squares of 16 pixels. No channel reaches 0 or 255, which
    // leaves room for coding errors in both directions.
    for (int y = 0; y < paSize.height(); ++y)
        for (int x = 0; x < paSize.width(); ++x)
            image.setPixel(x, y,
                           qRgb(40 + (x * 170) / paSize.width(), 60 + (y * 150) / paSize.height(),
                                ((x / 16 + y / 16) % 2) * 120 + 60));
    return image;
}

} // namespace

// QtTest finds the private slots through the meta-object and runs them as tests; a slot ending in
// _data fills the table for the slot it is named after, which then runs once per row.
class TestJpegReader : public QObject {
    Q_OBJECT

private slots:
    void decodesVariants_data();
    void decodesVariants();
    void inksComeOutInTheirColours_data();
    void inksComeOutInTheirColours();
    void truncatedFileShowsItsTopAndAFilledRest();
    void rejects_data();
    void rejects();
    void limitIsCheckedBeforeDecoding();
    void decodesOnlyThePartTheAreaShows();
    void decodesAStillOfMoreThanAHundredMegapixels();
    void damagedDataPrintsNothing();
};

void TestJpegReader::decodesVariants_data() {
    QTest::addColumn<QString>("fixture");
    // How far each channel may stray from the baseline colour still, or -1 to compare nothing.
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<bool>("grey");

    // The reference is this same file decoded separately, so a tolerance of 0 demands that two
    // reads agree exactly.
    QTest::newRow("baseline colour") << "colour.jpg" << 0 << false;
    QTest::newRow("progressive") << "progressive.jpg" << 12 << false;
    QTest::newRow("CMYK") << "cmyk.jpg" << 40 << false;
    QTest::newRow("greyscale") << "grey.jpg" << -1 << true;
    QTest::newRow("damaged in the middle") << "corrupt.jpg" << -1 << false;
}

void TestJpegReader::decodesVariants() {
    QFETCH(QString, fixture);
    QFETCH(int, tolerance);
    QFETCH(bool, grey);

    const QImage reference = Read(Fixture("colour.jpg"));
    const QImage image = Read(Fixture(fixture));

    QCOMPARE(image.format(), QImage::Format_RGB32);
    // Comes before LargestDistance, which relies on matching sizes.
    QCOMPARE(image.size(), QSize(160, 120));
    if (tolerance >= 0)
        QVERIFY2(LargestDistance(image, reference) <= tolerance,
                 qPrintable(QString::number(LargestDistance(image, reference))));

    // Both start at the opposite extreme, so the first pixel sets them.
    int darkest = 255;
    int brightest = 0;
    bool channelsEqual = true;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            QCOMPARE(qAlpha(pixel), 255);
            // One pixel with unequal channels makes this false for good. The grey row thus demands
            // that no pixel is coloured, the others that at least one is.
            channelsEqual =
                channelsEqual && qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel);
            darkest = std::min(darkest, qGray(pixel));
            brightest = std::max(brightest, qGray(pixel));
        }
    }
    QCOMPARE(channelsEqual, grey);
    // A picture, not a flat fill.
    QVERIFY(brightest - darkest > 100);
}

// Inks stored as they are and inks stored inverted under an Adobe marker (CMYK or YCCK) all give
// the colours they print.
void TestJpegReader::inksComeOutInTheirColours_data() {
    // The enum travels through the table as an int and is cast back in the test.
    QTest::addColumn<int>("colours");
    QTest::newRow("CMYK, no Adobe marker") << int(JpegColours::PlainInks);
    QTest::newRow("CMYK, Adobe marker") << int(JpegColours::AdobeInks);
    QTest::newRow("YCCK") << int(JpegColours::Ycck);
}

void TestJpegReader::inksComeOutInTheirColours() {
    QFETCH(int, colours);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QImage picture = Picture(QSize(200, 120));
    JpegEncoding encoding;
    encoding.Colours = static_cast<JpegColours>(colours);
    // Factors of 1 keep the colour channels at full resolution. Halved ones would smear the edges
    // of the blue squares and push the difference past the tolerance.
    encoding.HorizontalSampling = 1;
    encoding.VerticalSampling = 1;
    encoding.Quality = 95;
    const QString path = folder.filePath("inks.jpg");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(EncodedJpeg(picture, encoding));
    // Pushes buffered bytes to disk before the reader opens the same path on its own.
    file.close();

    const QImage image = Read(path);

    QCOMPARE(image.size(), picture.size());
    QVERIFY2(LargestDistance(image, picture) <= 12,
             qPrintable(QString::number(LargestDistance(image, picture))));
}

void TestJpegReader::truncatedFileShowsItsTopAndAFilledRest() {
    const QImage whole = Read(Fixture("colour.jpg"));
    const QImage truncated = Read(Fixture("truncated.jpg"));

    QCOMPARE(truncated.format(), QImage::Format_RGB32);
    QCOMPARE(truncated.size(), whole.size());
    // The first row of blocks lies well inside the half that is present.
    for (int row = 0; row < 8; ++row)
        QVERIFY2(RowsEqual(truncated, whole, row), qPrintable(QString::number(row)));
    // The second check gives the first its meaning: the whole still's last row is not uniform, so
    // a uniform one in the truncated still comes from the fill and not from the picture.
    const int last = truncated.height() - 1;
    QVERIFY(RowIsUniform(truncated, last));
    QVERIFY(!RowIsUniform(whole, last));
    // The missing part is filled the same way every time.
    QCOMPARE(Read(Fixture("truncated.jpg")), truncated);
}

void TestJpegReader::rejects_data() {
    QTest::addColumn<QString>("fixture");
    // Built in the temporary folder instead of taken from the fixtures: "empty", "folder",
    // "missing", "unreadable".
    QTest::addColumn<QString>("made");
    // The message starts with this text, where "%1" stands for the path.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("contained");

    // The "%1" stays in the text here, because the path is known only once rejects() has made its
    // folder.
    const QString cannotOpen = QStringLiteral("Cannot open file \"%1\". ");
    const QString jpegError = QStringLiteral("JPEG error #");

    QTest::newRow("empty file") << ""
                                << "empty" << jpegError << "Empty input file";
    QTest::newRow("headers without a scan") << "header-only.jpg"
                                            << "" << jpegError << "SOS";
    QTest::newRow("headers cut short") << "colour.jpg"
                                       << "cut" << jpegError << ": ";
    QTest::newRow("PNG named .jpg") << "png-named.jpg"
                                    << "" << jpegError << "Not a JPEG file";
    QTest::newRow("text named .jpg") << "text.jpg"
                                     << "" << jpegError << "Not a JPEG file";
    // Past the limits, the program's words and not the decoder's.
    const QString tooLarge = QStringLiteral("The still \"%1\" is ");
    // 60000 x 60000 is 3,600,000,000 pixels, more than a signed 32-bit int holds, so a count kept
    // in one would wrap to a negative number and slip under the limit.
    QTest::newRow("more pixels than shown")
        << "oversized.jpg"
        << "" << tooLarge
        << QStringLiteral("60000 x 60000 pixels, larger than the program shows: at most %1 "
                          "megapixels")
               .arg(JpegMaximumPixels / 1'000'000);
    // The height of 120 is that of colour.jpg, whose width alone is overwritten.
    QTest::newRow("wider than the decoder allows")
        << ""
        << "wide" << tooLarge
        << QStringLiteral("65535 x 120 pixels, larger than the program shows: at most %1 pixels "
                          "a side")
               .arg(JpegMaximumSide);
    // The reasons are matched as literal English text, so these rows depend on no translation
    // being in force.
    QTest::newRow("missing file") << ""
                                  << "missing" << cannotOpen << "No such file or directory";
    QTest::newRow("folder") << ""
                            << "folder" << cannotOpen << "file to open is a directory";
    QTest::newRow("not permitted") << ""
                                   << "unreadable" << cannotOpen << "Permission denied";
}

void TestJpegReader::rejects() {
    QFETCH(QString, fixture);
    QFETCH(QString, made);
    QFETCH(QString, start);
    QFETCH(QString, contained);

    if (made == "unreadable" && geteuid() == 0)
        QSKIP("Running as root: file permissions do not keep the reader out");

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Holds only for rows that name a fixture alone. Any value in "made" replaces it, and
    // "missing" gets a path at which nothing is created.
    QString path = Fixture(fixture);
    if (!made.isEmpty()) {
        path = folder.filePath(made + QStringLiteral(".jpg"));
        if (made == "empty" || made == "unreadable" || made == "cut" || made == "wide") {
            // Opening for writing creates the file, which is all the "empty" row needs. Both files
            // are local to this block, so they are closed and flushed before Read opens the path.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QFile colour(Fixture("colour.jpg"));
            QVERIFY(colour.open(QIODevice::ReadOnly));
            if (made == "unreadable") {
                // A complete, decodable still, so the permissions are the only thing that can make
                // the read fail.
                file.write(colour.readAll());
                QVERIFY(file.setPermissions(QFileDevice::Permissions()));
            } else if (made == "cut") {
                // Inside the quantisation tables, long before the frame header.
                file.write(colour.read(60));
            } else if (made == "wide") {
                // The frame header's width, after its marker, length, precision and height.
                QByteArray still = colour.readAll();
                // FF C0 is the marker of a baseline frame header, so the fixture has to be a
                // baseline still for this to find it.
                const qsizetype frame = still.indexOf("\xff\xc0");
                QVERIFY(frame > 0);
                // Marker 2 bytes, length 2, precision 1 and height 2 put the width at offset 7,
                // high byte first. FF FF makes it 65535.
                still[frame + 7] = '\xff';
                still[frame + 8] = '\xff';
                file.write(still);
            }
        } else if (made == "folder") {
            QVERIFY(QDir(folder.path()).mkdir(made + QStringLiteral(".jpg")));
        }
    }

    // Starts only after the input is prepared, so just the read and the checks on its error are
    // covered.
    ErrorOutputCapture errorOutput;
    try {
        Read(path);
        QFAIL("No failure raised");
    } catch (const PlatformError &error) {
        // QString::arg() warns when the text has no place marker, so the decoder's prefix is used
        // as it is.
        const QString expectedStart = start.contains("%1") ? start.arg(path) : start;
        QVERIFY2(error.Message().startsWith(expectedStart), qPrintable(error.Message()));
        QVERIFY2(error.Message().contains(contained), qPrintable(error.Message()));
        // Something follows the prefix: a reason, not just the label.
        QVERIFY(error.Message().size() > expectedStart.size() + 3);
        if (start.startsWith("JPEG")) {
            // The decoder's message number, then its text.
            static const QRegularExpression form(QStringLiteral("^JPEG error #\\d+: \\S"));
            QVERIFY2(form.match(error.Message()).hasMatch(), qPrintable(error.Message()));
        }
    }
    QCOMPARE(errorOutput.Text(), QByteArray());
}

// A still over the limit is refused from its header, however little data follows it.
void TestJpegReader::limitIsCheckedBeforeDecoding() {
    QFile file(Fixture("colour.jpg"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    // 19200 pixels. The still passes at exactly that limit and fails at 19199, which pins the
    // limit as inclusive.
    const qint64 pixels = 160 * 120;
    QCOMPARE(DecodeJpeg(data, PictureArea::Size, pixels).size(), QSize(160, 120));
    try {
        DecodeJpeg(data, PictureArea::Size, pixels - 1);
        QFAIL("a still over the limit was decoded");
    } catch (const PlatformError &error) {
        // From memory, no file to name.
        QCOMPARE(error.Message(), QStringLiteral("The still is 160 x 120 pixels, larger than the "
                                                 "program shows: at most %1 pixels in all")
                                      .arg(pixels - 1));
    }
}

// The image is the still cut to the area, whichever side is longer.
void TestJpegReader::decodesOnlyThePartTheAreaShows() {
    QFile file(Fixture("colour.jpg"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    const QImage whole = DecodeJpeg(data, QSize(160, 120));
    // Smaller both ways, wider than the still, taller than the still, and a single pixel. An area
    // of 161 x 60 gives 160 x 60, and 40 x 500 gives 40 x 120: the image is never padded out to
    // the area.
    for (const QSize area : {QSize(100, 50), QSize(161, 60), QSize(40, 500), QSize(1, 1)}) {
        const QImage part = DecodeJpeg(data, area);
        QCOMPARE(part.size(), area.boundedTo(whole.size()));
        // The rectangle starts at 0, 0, so the part kept is the top left one.
        QCOMPARE(part, whole.copy(part.rect()));
    }
}

void TestJpegReader::decodesAStillOfMoreThanAHundredMegapixels() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("large.jpg");
    const QSize size(12000, 9000);
    const QColor background(40, 90, 160);
    const QColor corner(250, 200, 20);
    {
        // 108 million pixels at 4 bytes each take 432 MB. The enclosing block releases them, and
        // closes the file, before the still is decoded. The painter is a temporary, so painting
        // has ended before the image is encoded.
        QImage large(size, QImage::Format_RGB32);
        large.fill(background);
        // A mark in the last rows shows the decoder got to the very end of the scan.
        QPainter(&large).fillRect(QRect(size.width() - 64, size.height() - 64, 64, 64), corner);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray encoded = EncodedJpeg(large);
        // A short write, on a full disk for instance, shows up here instead of as a puzzling
        // decoder failure below.
        QCOMPARE(file.write(encoded), encoded.size());
    }

    const QImage shown = Read(path);
    QCOMPARE(shown.size(), PictureArea::Size);
    QVERIFY(ChannelDistance(shown.pixel(10, 10), background.rgb()) <= 4);

    // The same file again with an area as large as the still, so that nothing is cut and the far
    // corner can be examined.
    const QImage image = ReadJpegFile(path, size);
    QCOMPARE(image.size(), size);
    QCOMPARE(image.format(), QImage::Format_RGB32);
    QVERIFY(ChannelDistance(image.pixel(10, 10), background.rgb()) <= 4);
    // Ten pixels in from the corner is inside the 64-pixel mark, which begins at 11936, 8936, and
    // clear of its edges, where lossy coding strays most.
    QVERIFY(ChannelDistance(image.pixel(size.width() - 10, size.height() - 10), corner.rgb()) <= 4);
}

// Damaged and short data raise the decoder's warnings; they are not printed.
void TestJpegReader::damagedDataPrintsNothing() {
    ErrorOutputCapture errorOutput;
    Read(Fixture("corrupt.jpg"));
    Read(Fixture("truncated.jpg"));
    // Proves that the capture was working: with nothing written, an empty result could also mean
    // that the redirection had failed.
    std::fputs("after the reads\n", stderr);
    QCOMPARE(errorOutput.Text(), QByteArray("after the reads\n"));
}

QTEST_MAIN(TestJpegReader)
#include "test_jpeg_reader.moc"
