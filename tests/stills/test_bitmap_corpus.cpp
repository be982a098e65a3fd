// Reads every file of the public BMP Suite and holds the results against its reference renderings.

#include "BitmapReader.h"
#include "PictureArea.h"
#include "Pixels.h"
#include "PlatformError.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// Compared whole, not as a prefix, so a change of the reader's wording fails the tests that expect
// a rejection.
const QString InvalidMessage = QStringLiteral("Bitmap image is not valid");

// Questionable files whose header variants and pixel encodings this reader supports: they must
// read, and match their reference.
const QSet<QString> MustRead = {
    // OS/2 headers
    QStringLiteral("q/pal8os2-hs.bmp"),
    QStringLiteral("q/pal8os2-sz.bmp"),
    QStringLiteral("q/pal8os2sp.bmp"),
    QStringLiteral("q/pal8os2v2.bmp"),
    QStringLiteral("q/pal8os2v2-16.bmp"),
    QStringLiteral("q/pal8os2v2-sz.bmp"),
    QStringLiteral("q/pal8os2v2-40sz.bmp"),
    // 2-bit palettes
    QStringLiteral("q/pal2.bmp"),
    QStringLiteral("q/pal2color.bmp"),
    // odd header sizes
    QStringLiteral("q/rgb32h52.bmp"),
    QStringLiteral("q/rgba32h56.bmp"),
    // bit-fields of any width
    QStringLiteral("q/rgb16-231.bmp"),
    QStringLiteral("q/rgb16-3103.bmp"),
    QStringLiteral("q/rgb32-111110.bmp"),
    QStringLiteral("q/rgb32-7187.bmp"),
    QStringLiteral("q/rgb32-xbgr.bmp"),
    QStringLiteral("q/rgba16-1924.bmp"),
    QStringLiteral("q/rgba16-4444.bmp"),
    QStringLiteral("q/rgba16-5551.bmp"),
    QStringLiteral("q/rgba32-1.bmp"),
    QStringLiteral("q/rgba32-2.bmp"),
    QStringLiteral("q/rgba32-1010102.bmp"),
    QStringLiteral("q/rgba32-61754.bmp"),
    QStringLiteral("q/rgba32-81284.bmp"),
    QStringLiteral("q/rgba32abf.bmp"),
    // short or long colour tables
    QStringLiteral("q/pal1p1.bmp"),
    QStringLiteral("q/pal8oversizepal.bmp"),
    QStringLiteral("q/rgb24largepal.bmp"),
};

// Files whose reference shows the picture the file was made from rather than the file's own
// values: rgb32-111110 stores red 1690 of 2047 (210.53) where the reference has 210, and 357 of
// 2047 (44.47) where it has 45, so no rounding rule meets both. The allowed difference per
// channel.
const QHash<QString, int> Tolerance = {{QStringLiteral("q/rgb32-111110.bmp"), 1}};

// Read tells which half counts: when true, Error is empty; when false, Image is still null and
// Error holds the reader's message.
struct Outcome {
    bool Read = false;
    QImage Image;
    QString Error;
};

// Turns the reader's exception into a value, so that a test can treat a rejection as an allowed
// result. Exceptions other than PlatformError pass through and are not counted as rejections.
Outcome Decode(const QString &paPath) {
    Outcome outcome;
    try {
        outcome.Image = ReadBitmapFile(paPath, PictureArea::Size);
        // Set after the reader has returned, so a throw leaves it false.
        outcome.Read = true;
    } catch (const PlatformError &error) {
        outcome.Error = error.Message();
    }
    return outcome;
}

// Empty when the decoded image has the reference's size and, pixel by pixel, its red, green and
// blue; else what differs. The reader ignores alpha, so a reference's alpha is left aside, and
// its fully transparent pixels, which carry no colour, are not compared.
QString DifferenceFromReference(const QImage &paImage, const QString &paReferencePath,
                                int paTolerance) {
    // The checks run from the coarsest to the finest: the reference loads, the format is right,
    // the sizes agree. The pixel loops rely on equal sizes, as they index both images with the
    // reference's coordinates.
    QImage reference(paReferencePath);
    if (reference.isNull()) {
        return QStringLiteral("reference %1 does not load").arg(paReferencePath);
    }
    if (paImage.format() != QImage::Format_RGB32) {
        return QStringLiteral("format %1 instead of RGB32").arg(paImage.format());
    }
    if (paImage.size() != reference.size()) {
        return QStringLiteral("size %1x%2 instead of %3x%4")
            .arg(paImage.width())
            .arg(paImage.height())
            .arg(reference.width())
            .arg(reference.height());
    }
    // Brings a reference of whatever stored depth to 32 bits with its alpha kept, which the test
    // for transparent pixels below needs.
    reference = reference.convertToFormat(QImage::Format_ARGB32);
    int differing = 0;
    QString first;
    for (int y = 0; y < reference.height(); ++y) {
        for (int x = 0; x < reference.width(); ++x) {
            const QRgb expected = reference.pixel(x, y);
            const QRgb actual = paImage.pixel(x, y);
            // Checked even where the reference is transparent, and returned at once, so this
            // message hides colour differences counted so far.
            if (qAlpha(actual) != 255) {
                return QStringLiteral("(%1, %2) is not opaque").arg(x).arg(y);
            }
            if (qAlpha(expected) != 0 && !ChannelsMatch(actual, expected, paTolerance)) {
                // The count runs on while the first mismatch alone is described, which gives for
                // instance "12 pixels differ; first (3, 0) is ff0a141e instead of ff0a1420".
                if (differing++ == 0) {
                    first = QStringLiteral("(%1, %2) is %3 instead of %4")
                                .arg(x)
                                .arg(y)
                                .arg(actual, 8, 16, QLatin1Char('0'))
                                .arg(expected, 8, 16, QLatin1Char('0'));
                }
            }
        }
    }
    if (differing > 0) {
        return QStringLiteral("%1 pixels differ; first %2").arg(differing).arg(first);
    }
    return {};
}

} // namespace

// Qt Test runs initTestCase first, which fills fReferences, then calls each test once per row that
// its _data function adds, and cleanupTestCase last. A row carries a name such as "g/pal8.bmp",
// which serves as path below the corpus folder, as key into fReferences, Tolerance and MustRead,
// and as row title. The counters gather over all rows and feed the closing summary.
class TestBitmapCorpus : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    // Qt Test pairs a data function with its test by the _data suffix, so the two must be renamed
    // together.
    void goodFilesMatchTheirReference_data() { AddFiles(QStringLiteral("g")); }
    void goodFilesMatchTheirReference();
    void questionableFilesReadOrFailClearly_data() { AddFiles(QStringLiteral("q")); }
    void questionableFilesReadOrFailClearly();
    void badFilesFailClearlyOrGiveTheSamePictureTwice_data() { AddFiles(QStringLiteral("b")); }
    void badFilesFailClearlyOrGiveTheSamePictureTwice();
    void foreignFilesFail_data() { AddFiles(QStringLiteral("x")); }
    void foreignFilesFail();

private:
    void AddFiles(const QString &paFolder);
    QString ReferencePath(const QString &paName) const;

    QDir fCorpus;
    QHash<QString, QString> fReferences; // "g/pal8.bmp" -> "pal8.png"
    // The counters go up at the end of a row's path through its test. A failed check returns from
    // the test before that, so failed rows are in none of them.
    int fGoodMatched = 0;
    int fQuestionableMatched = 0;
    int fQuestionableReadWithoutReference = 0;
    int fQuestionableRejected = 0;
    int fBadRejected = 0;
    int fBadPictures = 0;
    int fForeignRejected = 0;
};

void TestBitmapCorpus::initTestCase() {
    // The macro must expand to a string literal, since QStringLiteral builds its string at compile
    // time.
    fCorpus.setPath(QStringLiteral(ORVANTA_CORPUS_DIR));
    QFile index(fCorpus.filePath(QStringLiteral("reference/bmpsuite.html")));
    if (!fCorpus.exists(QStringLiteral("g")) || !index.open(QIODevice::ReadOnly)) {
        // A skip in initTestCase skips all tests of the class, so a machine without the corpus
        // reports neither passes nor failures for them.
        QSKIP("The BMP Suite corpus is not present on this machine");
    }
    // Each table row of the index names a file and the renderings its author counts as right:
    // the first is the expected one, except that where undefined pixels may take palette colour
    // 0 ("-0") or the image may be kept at its stored size ("-e"), those renderings are this
    // reader's choice.
    const QString page = QString::fromUtf8(index.readAll());
    // Captures the src value of an image tag; [^>]* keeps the match from running on into a later
    // tag.
    const QRegularExpression imageSource(QStringLiteral("<img[^>]*src=\"([^\"]+)\""));
    // The piece before the first row is visited too, but counts for nothing unless it holds both a
    // file and a rendering.
    for (const QString &row : page.split(QStringLiteral("<tr"))) {
        QString file;
        QStringList renderings;
        for (auto match = imageSource.globalMatch(row); match.hasNext();) {
            const QString source = match.next().captured(1);
            if (source.startsWith(QStringLiteral("../"))) {
                // Dropping the three characters of "../" turns "../g/pal8.bmp" into "g/pal8.bmp",
                // the form in which AddFiles names its rows. The two must stay alike or no lookup
                // succeeds.
                file = source.mid(3);
            } else if (source.endsWith(QStringLiteral(".png"))) {
                renderings << source;
            }
        }
        if (file.isEmpty() || renderings.isEmpty()) {
            continue;
        }
        QString chosen = renderings.first();
        // The loop has no break, so the last rendering with one of the two endings wins. For
        // "pal8.png" and "pal8-0.png" the choice is "pal8-0.png"; with neither ending present the
        // first stays.
        for (const QString &rendering : renderings) {
            if (rendering.endsWith(QStringLiteral("-0.png")) ||
                rendering.endsWith(QStringLiteral("-e.png"))) {
                chosen = rendering;
            }
        }
        fReferences.insert(file, chosen);
    }
    // Guards against a page the pattern no longer fits. With few references parsed, questionable
    // files outside MustRead would just be counted as read without one, and hardly anything would
    // be compared.
    QVERIFY2(fReferences.size() > 40, "the corpus index names too few references");
}

void TestBitmapCorpus::cleanupTestCase() {
    // Still empty when initTestCase skipped; a summary of zeros would say nothing.
    if (fReferences.isEmpty()) {
        return;
    }
    qInfo("g/: %d match their reference", fGoodMatched);
    qInfo("q/: %d read and match their reference, %d read without a reference, %d rejected",
          fQuestionableMatched, fQuestionableReadWithoutReference, fQuestionableRejected);
    qInfo("b/: %d rejected, %d give a deterministic picture", fBadRejected, fBadPictures);
    qInfo("x/: %d rejected", fForeignRejected);
}

// Adds one row per .bmp file of the folder. The column title must equal the variable that the
// tests fetch with QFETCH.
void TestBitmapCorpus::AddFiles(const QString &paFolder) {
    QTest::addColumn<QString>("name");
    const QDir folder(fCorpus.filePath(paFolder));
    // Sorted by name, so the row order does not depend on how the file system lists the folder.
    const QStringList files = folder.entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const QString name = paFolder + QLatin1Char('/') + file;
        QTest::newRow(qPrintable(name)) << name;
    }
}

// Empty both when the index names no rendering for the file and when the named rendering is not on
// disk, so callers handle the two alike.
QString TestBitmapCorpus::ReferencePath(const QString &paName) const {
    const QString reference = fReferences.value(paName);
    if (reference.isEmpty()) {
        return {};
    }
    const QString path = fCorpus.filePath(QStringLiteral("reference/") + reference);
    return QFile::exists(path) ? path : QString();
}

void TestBitmapCorpus::goodFilesMatchTheirReference() {
    QFETCH(QString, name);
    const QString reference = ReferencePath(name);
    // A good file without a reference fails rather than passing unchecked, unlike in the
    // questionable and bad tests.
    QVERIFY2(!reference.isEmpty(), "no reference rendering");
    const Outcome outcome = Decode(fCorpus.filePath(name));
    QVERIFY2(outcome.Read, qPrintable(outcome.Error));
    // A name missing from Tolerance gives 0, the default QHash returns for int, so such a file
    // must match exactly.
    const QString difference =
        DifferenceFromReference(outcome.Image, reference, Tolerance.value(name));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    ++fGoodMatched;
}

// A row passes in one of three ways: rejected with the standard message, read where no reference
// exists, or read and equal to its reference. Names in MustRead are allowed the third way alone.
void TestBitmapCorpus::questionableFilesReadOrFailClearly() {
    QFETCH(QString, name);
    const Outcome outcome = Decode(fCorpus.filePath(name));
    if (!outcome.Read) {
        // Tested before the message, so that a required file fails with the reader's own error as
        // the explanation.
        QVERIFY2(!MustRead.contains(name), qPrintable(outcome.Error));
        QCOMPARE(outcome.Error, InvalidMessage);
        qInfo("%s: rejected", qPrintable(name));
        ++fQuestionableRejected;
        return;
    }
    const QString reference = ReferencePath(name);
    if (reference.isEmpty()) {
        // Without this, a required file whose reference went missing would pass uncompared.
        QVERIFY2(!MustRead.contains(name), "no reference rendering");
        ++fQuestionableReadWithoutReference;
        return;
    }
    const QString difference =
        DifferenceFromReference(outcome.Image, reference, Tolerance.value(name));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    ++fQuestionableMatched;
}

// Decodes the same file twice and demands the same result, which shows up pixels left
// uninitialised or other state that varies between calls. A picture is accepted for a damaged
// file, but must equal the reference if there is one.
void TestBitmapCorpus::badFilesFailClearlyOrGiveTheSamePictureTwice() {
    QFETCH(QString, name);
    const Outcome first = Decode(fCorpus.filePath(name));
    const Outcome second = Decode(fCorpus.filePath(name));
    QCOMPARE(second.Read, first.Read);
    if (!first.Read) {
        // Not valid, or larger than shown (as b/reallybig.bmp claims to be), naming the file.
        const bool tooLarge =
            first.Error.startsWith(
                QStringLiteral("The still \"%1\" is ").arg(fCorpus.filePath(name))) &&
            first.Error.contains(QLatin1String(", larger than the program shows: at most "));
        // The claimed sizes stand between the two tested pieces of the message and vary by file,
        // so they are left out of the comparison.
        QVERIFY2(first.Error == InvalidMessage || tooLarge, qPrintable(first.Error));
        QCOMPARE(second.Error, first.Error);
        qInfo("%s: rejected", qPrintable(name));
        ++fBadRejected;
        return;
    }
    // Also rules out a null image from a read that threw nothing, since a null image has an
    // invalid format.
    QCOMPARE(first.Image.format(), QImage::Format_RGB32);
    QVERIFY(first.Image == second.Image);
    const QString reference = ReferencePath(name);
    if (!reference.isEmpty()) {
        const QString difference =
            DifferenceFromReference(first.Image, reference, Tolerance.value(name));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
    qInfo("%s: picture", qPrintable(name));
    ++fBadPictures;
}

// Stricter than the test of bad files: neither a picture nor the message about size is accepted
// here.
void TestBitmapCorpus::foreignFilesFail() {
    QFETCH(QString, name);
    const Outcome outcome = Decode(fCorpus.filePath(name));
    QVERIFY(!outcome.Read);
    QCOMPARE(outcome.Error, InvalidMessage);
    ++fForeignRejected;
}

// The test class is declared in this .cpp file, so the moc file included below must follow it; Qt
// Test finds the slots through that meta-object.
QTEST_MAIN(TestBitmapCorpus)
#include "test_bitmap_corpus.moc"
