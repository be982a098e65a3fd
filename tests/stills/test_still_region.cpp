// The part of a still that the picture area shows, read on its own, against a decode of the
// whole still cut to the area: the same pixels, or the same error. Over every JPEG and BMP
// fixture, the BMP Suite where it is present, and stills made here in every variant, whole,
// cut short and damaged.

#include "BitmapLayout.h"
#include "BitmapReader.h"
#include "JpegReader.h"
#include "LittleEndian.h"
#include "PictureArea.h"
#include "PlatformError.h"
#include "StillBytes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <turbojpeg.h>

#include <cmath>
#include <functional>
#include <random>

namespace {

// Larger than any still here: a decode of the whole still.
const QSize Everything(65535, 65535);

// The picture area, and one so small and oddly sized that nearly every still is cut on both
// sides at no block boundary, and nearly every bitmap has its rows read in parts.
const QList<QSize> Areas = {PictureArea::Size, QSize(41, 29)};

// What reading a still gave: an image, or the failure's message.
struct Outcome {
    QImage Image;
    QString Error;
};

Outcome Attempt(const std::function<QImage()> &paRead) {
    try {
        return {paRead(), {}};
    } catch (const PlatformError &error) {
        return {{}, error.Message()};
    }
}

// A read of the file at paPath; a failure that names the file told without its name, as a decode
// of the same data in memory, which has no file to name, tells it.
Outcome AttemptFile(const QString &paPath, const std::function<QImage()> &paRead) {
    Outcome outcome = Attempt(paRead);
    outcome.Error.remove(QStringLiteral(" \"%1\"").arg(paPath));
    return outcome;
}

QImage CutToArea(const QImage &paWhole, QSize paArea = PictureArea::Size) {
    return paWhole.copy(QRect(QPoint(0, 0), paWhole.size().boundedTo(paArea)));
}

// Empty when the shown image is paWhole's part paPart, cut to paWhole (null when nothing is
// left), every pixel opaque and each channel within paTolerance, or both failed alike; else how
// they differ.
QString Difference(const Outcome &paShown, const Outcome &paWhole, QRect paPart,
                   int paTolerance = 0) {
    if (!paShown.Error.isEmpty() || !paWhole.Error.isEmpty()) {
        if (paShown.Error == paWhole.Error)
            return {};
        return QStringLiteral("shown: \"%1\", whole: \"%2\"")
            .arg(paShown.Error.isEmpty() ? QStringLiteral("(decoded)") : paShown.Error,
                 paWhole.Error.isEmpty() ? QStringLiteral("(decoded)") : paWhole.Error);
    }
    const QRect cut = paPart & paWhole.Image.rect();
    const QImage expected = cut.isEmpty() ? QImage() : paWhole.Image.copy(cut);
    const QImage &shown = paShown.Image;
    if (expected.isNull() && shown.isNull())
        return {};
    if (shown.format() != QImage::Format_RGB32)
        return QStringLiteral("format %1").arg(shown.format());
    if (shown.size() != expected.size())
        return QStringLiteral("%1 x %2 instead of %3 x %4")
            .arg(shown.width())
            .arg(shown.height())
            .arg(expected.width())
            .arg(expected.height());
    // The stored values themselves, so that a fourth byte other than 0xff shows.
    for (int y = 0; y < shown.height(); ++y) {
        const auto *actual = reinterpret_cast<const QRgb *>(shown.constScanLine(y));
        const auto *wanted = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            if (qAbs(qRed(actual[x]) - qRed(wanted[x])) > paTolerance ||
                qAbs(qGreen(actual[x]) - qGreen(wanted[x])) > paTolerance ||
                qAbs(qBlue(actual[x]) - qBlue(wanted[x])) > paTolerance || qAlpha(actual[x]) != 255)
                return QStringLiteral("(%1, %2) is %3 instead of %4")
                    .arg(x)
                    .arg(y)
                    .arg(actual[x], 8, 16, QLatin1Char('0'))
                    .arg(wanted[x], 8, 16, QLatin1Char('0'));
    }
    return {};
}

QString Difference(const Outcome &paShown, const Outcome &paWhole, QSize paArea) {
    return Difference(paShown, paWhole, QRect(QPoint(0, 0), paArea));
}

// TurboJPEG's decode of the whole still, independent of the reader; null where TurboJPEG fails
// or the still holds inks, which it does not turn into colours.
QImage TurboDecode(const QByteArray &paData) {
    tjhandle decoder = tjInitDecompress();
    const auto *data = reinterpret_cast<const unsigned char *>(paData.constData());
    const auto size = static_cast<unsigned long>(paData.size());
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    QImage image;
    if (tjDecompressHeader3(decoder, data, size, &width, &height, &subsampling, &colourspace) ==
            0 &&
        colourspace != TJCS_CMYK && colourspace != TJCS_YCCK) {
        image = QImage(width, height, QImage::Format_RGB32);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        const int order = TJPF_BGRA;
#else
        const int order = TJPF_ARGB;
#endif
        // Warnings of damaged data still leave a whole picture.
        if (tjDecompress2(decoder, data, size, image.bits(), width,
                          static_cast<int>(image.bytesPerLine()), height, order, 0) != 0 &&
            tjGetErrorCode(decoder) != TJERR_WARNING)
            image = QImage();
    }
    tjDestroy(decoder);
    return image;
}

// Bytes the process has read from files so far.
qint64 BytesRead() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// A picture with sharp colour edges everywhere, so that a wrong chroma sample anywhere shows.
QImage Picture(QSize paSize, unsigned paSeed) {
    std::mt19937 random(paSeed);
    QImage image(paSize, QImage::Format_RGB32);
    std::uniform_int_distribution<int> noise(-20, 20);
    for (int y = 0; y < paSize.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < paSize.width(); ++x) {
            const int stripe = ((x / 3 + y / 5) % 4) * 60;
            line[x] = qRgb(qBound(0, stripe + noise(random), 255),
                           qBound(0, (x * 255) / paSize.width() + noise(random), 255),
                           qBound(0, 255 - stripe + noise(random), 255));
        }
    }
    return image;
}

// Compression values of a bitmap's information header.
enum BitmapCompression : quint32 {
    Uncompressed = 0,
    RunLength8 = 1,
    RunLength4 = 2,
    BitFields = 3
};

// Run-length data for random rows of palette indexes, each row ending with its end-of-line code.
QByteArray RunLengthRows(int paWidth, int paHeight, int paBits, std::mt19937 &paRandom) {
    const int colours = 1 << paBits;
    QByteArray data;
    for (int y = 0; y < paHeight; ++y) {
        for (int x = 0; x < paWidth;) {
            const int count = std::min<int>(paWidth - x, 1 + static_cast<int>(paRandom() % 60));
            if (count >= 3 && paRandom() % 3 == 0) {
                // Absolute run: the values one by one, padded to a 16-bit boundary.
                data.append('\0').append(static_cast<char>(count));
                QByteArray values;
                for (int index = 0; index < count; ++index) {
                    const int value = static_cast<int>(paRandom() % colours);
                    if (paBits == 8)
                        values.append(static_cast<char>(value));
                    else if (index % 2 == 0)
                        values.append(static_cast<char>(value << 4));
                    else
                        values.back() = static_cast<char>(values.back() | value);
                }
                if (values.size() % 2 != 0)
                    values.append('\0');
                data.append(values);
            } else {
                const int value = static_cast<int>(paRandom() % 256);
                data.append(static_cast<char>(count)).append(static_cast<char>(value));
            }
            x += count;
        }
        data.append('\0').append('\0');
    }
    return data.append('\0').append('\1');
}

// A bitmap file of random pixel data. Bit-fields of 16 and 32 bits give each channel a width
// of its own; paletted bitmaps get a random full colour table.
QByteArray RandomBitmap(int paWidth, int paHeight, int paBits, BitmapCompression paCompression,
                        bool paTopDown, unsigned paSeed) {
    std::mt19937 random(paSeed);
    QByteArray masks;
    if (paCompression == BitFields) {
        const bool wide = paBits == 32;
        AppendUint32(masks, wide ? 0x3FF00000 : 0xF800);
        AppendUint32(masks, wide ? 0x000FFC00 : 0x07E0);
        AppendUint32(masks, wide ? 0x000003FF : 0x001F);
    }
    QByteArray table;
    if (paBits <= 8)
        for (int entry = 0; entry < (1 << paBits); ++entry)
            AppendUint32(table, random() & 0xFFFFFF);
    QByteArray pixels;
    if (paCompression == RunLength8 || paCompression == RunLength4) {
        pixels = RunLengthRows(paWidth, paHeight, paBits, random);
    } else {
        const qsizetype stride = (qsizetype{paWidth} * paBits + 31) / 32 * 4;
        pixels.resize(stride * paHeight);
        for (char &byte : pixels)
            byte = static_cast<char>(random());
    }
    const quint32 offset = static_cast<quint32>(14 + 40 + masks.size() + table.size());
    QByteArray file("BM");
    AppendUint32(file, static_cast<quint32>(offset + pixels.size()));
    AppendUint32(file, 0);
    AppendUint32(file, offset);
    AppendUint32(file, 40);
    AppendUint32(file, static_cast<quint32>(paWidth));
    AppendUint32(file, static_cast<quint32>(paTopDown ? -paHeight : paHeight));
    AppendUint16(file, 1);
    AppendUint16(file, static_cast<quint32>(paBits));
    AppendUint32(file, paCompression);
    AppendUint32(file, static_cast<quint32>(pixels.size()));
    AppendUint32(file, 2835);
    AppendUint32(file, 2835);
    AppendUint32(file, 0);
    AppendUint32(file, 0);
    return file.append(masks).append(table).append(pixels);
}

// Widths and heights around the area's edges, and beyond them on one side only.
const QList<QSize> Sizes = {
    QSize(1000, 800),
    PictureArea::Size + QSize(1, 1),
    PictureArea::Size,
    PictureArea::Size - QSize(1, 1),
    QSize(PictureArea::Width + 17, PictureArea::Height + 24),
    QSize(2000, 40),
    QSize(40, 1500),
    QSize(300, 200),
    QSize(17, 9),
};

// Copies of paData cut short and damaged in places a decoder meets at different stages.
QList<QPair<QString, QByteArray>> DamagedCopies(const QByteArray &paData) {
    QList<QPair<QString, QByteArray>> copies;
    const qsizetype size = paData.size();
    for (const double share : {0.02, 0.3, 0.6, 0.97})
        copies.append(
            {QStringLiteral("first %1 of %2 bytes").arg(qsizetype(share * size)).arg(size),
             paData.left(qsizetype(share * size))});
    copies.append({QStringLiteral("last byte missing"), paData.chopped(1)});
    for (const double share : {0.25, 0.7}) {
        QByteArray scrambled = paData;
        const qsizetype middle = qsizetype(share * size);
        for (qsizetype index = middle; index < std::min(size, middle + 64); ++index)
            scrambled[index] = static_cast<char>(scrambled[index] * 37 + 11);
        copies.append({QStringLiteral("64 bytes scrambled at %1").arg(middle), scrambled});
    }
    // Markers where entropy-coded data should be: end of image, start of image, a frame, a scan
    // and a restart marker out of turn.
    for (const char marker : {'\xD9', '\xD8', '\xC0', '\xDA', '\xD3'}) {
        QByteArray marked = paData;
        const qsizetype at = size / 2;
        if (at + 1 < size) {
            marked[at] = '\xFF';
            marked[at + 1] = marker;
        }
        copies.append({QStringLiteral("marker FF%1 halfway")
                           .arg(static_cast<unsigned char>(marker), 2, 16, QLatin1Char('0')),
                       marked});
    }
    return copies;
}

struct NamedEncoding {
    const char *Name;
    JpegEncoding Encoding;
};

QList<NamedEncoding> Encodings() {
    const auto sampled = [](int paHorizontal, int paVertical) {
        JpegEncoding encoding;
        encoding.HorizontalSampling = paHorizontal;
        encoding.VerticalSampling = paVertical;
        return encoding;
    };
    const auto coloured = [](JpegColours paColours, int paHorizontal, int paVertical) {
        JpegEncoding encoding;
        encoding.Colours = paColours;
        encoding.HorizontalSampling = paHorizontal;
        encoding.VerticalSampling = paVertical;
        return encoding;
    };
    JpegEncoding progressive = sampled(2, 2);
    progressive.Progressive = true;
    JpegEncoding progressive422 = sampled(2, 1);
    progressive422.Progressive = true;
    JpegEncoding arithmetic = sampled(2, 1);
    arithmetic.Arithmetic = true;
    JpegEncoding progressiveArithmetic = sampled(2, 2);
    progressiveArithmetic.Progressive = true;
    progressiveArithmetic.Arithmetic = true;
    JpegEncoding restarts = sampled(2, 2);
    restarts.RestartRows = 1;
    JpegEncoding greyProgressive = coloured(JpegColours::Grey, 1, 1);
    greyProgressive.Progressive = true;
    JpegEncoding progressiveRestarts = sampled(2, 2);
    progressiveRestarts.Progressive = true;
    progressiveRestarts.RestartRows = 1;
    return {
        {"4:2:0", sampled(2, 2)},
        {"4:2:2", sampled(2, 1)},
        {"4:4:4", sampled(1, 1)},
        {"4:4:0", sampled(1, 2)},
        {"4:1:1", sampled(4, 1)},
        {"greyscale", coloured(JpegColours::Grey, 1, 1)},
        {"RGB", coloured(JpegColours::Rgb, 1, 1)},
        {"progressive 4:2:0", progressive},
        {"progressive 4:2:2", progressive422},
        {"progressive greyscale", greyProgressive},
        {"progressive with restart markers", progressiveRestarts},
        {"arithmetic 4:2:2", arithmetic},
        {"progressive arithmetic", progressiveArithmetic},
        {"restart markers", restarts},
        {"CMYK without Adobe marker", coloured(JpegColours::PlainInks, 1, 1)},
        {"CMYK with Adobe marker", coloured(JpegColours::AdobeInks, 2, 2)},
        {"YCCK", coloured(JpegColours::Ycck, 2, 2)},
    };
}

QByteArray FileContent(const QString &paPath) {
    QFile file(paPath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(paPath));
    return file.readAll();
}

} // namespace

class TestStillRegion : public QObject {
    Q_OBJECT

private:
    QTemporaryDir fFolder;

    // Writes paData as a still of the given kind and returns its path.
    QString Write(const QByteArray &paData, const char *paSuffix) {
        const QString path = fFolder.filePath(QStringLiteral("still.") + paSuffix);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(paData) != paData.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    void initTestCase() { QVERIFY(fFolder.isValid()); }

    void jpegShowsWhatAWholeDecodeShows_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("damaged");
        QDirIterator fixtures(QStringLiteral(ORVANTA_FIXTURES_DIR "/jpeg"), {"*.jpg"});
        while (fixtures.hasNext()) {
            const QString path = fixtures.next();
            QTest::addRow("fixture %s", qPrintable(QFileInfo(path).fileName()))
                << FileContent(path) << false;
        }
        unsigned seed = 1;
        for (const NamedEncoding &named : Encodings()) {
            for (const QSize size : Sizes) {
                const QByteArray data = EncodedJpeg(Picture(size, seed++), named.Encoding);
                QTest::addRow("%s, %d x %d", named.Name, size.width(), size.height())
                    << data << false;
                if (size != Sizes.first())
                    continue;
                for (const auto &[damage, copy] : DamagedCopies(data))
                    QTest::addRow("%s, %d x %d, %s", named.Name, size.width(), size.height(),
                                  qPrintable(damage))
                        << copy << true;
            }
        }
        for (const bool progressive : {false, true}) {
            JpegEncoding encoding;
            encoding.Progressive = progressive;
            QTest::addRow("%s 4000 x 3000", progressive ? "progressive" : "baseline")
                << EncodedJpeg(Picture(QSize(4000, 3000), seed++), encoding) << false;
        }
    }

    void jpegShowsWhatAWholeDecodeShows() {
        QFETCH(QByteArray, data);
        QFETCH(bool, damaged);
        const QString path = Write(data, "jpg");

        const Outcome whole = Attempt([&] { return DecodeJpeg(data, Everything); });
        // The shown part is also what TurboJPEG's decode of the whole still has there, wherever
        // TurboJPEG gives one.
        const QImage turbo = whole.Error.isEmpty() ? TurboDecode(data) : QImage();
        for (const QSize area : Areas) {
            const Outcome shown = AttemptFile(path, [&] { return ReadJpegFile(path, area); });
            const QString difference = Difference(shown, whole, area);
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
            if (!turbo.isNull()) {
                const QString apart = Difference(shown, {turbo, {}}, area);
                QVERIFY2(apart.isEmpty(), qPrintable(QStringLiteral("TurboJPEG: ") + apart));
            }
        }
        // Parts anywhere else: inside at no block boundary, and over the bottom-right corner.
        // Where a progressive still lacks detail, the decoder smooths what is missing from the
        // blocks around, and a part has fewer of those at its edges.
        const int tolerance = damaged ? 16 : 0;
        const QSize size = whole.Image.size();
        for (const QRect part :
             {QRect(37, 23, 41, 29), QRect(size.width() / 2 - 3, size.height() / 3 + 5, 720, 576),
              QRect(size.width() - 30, size.height() - 20, 720, 576)}) {
            const Outcome shown = AttemptFile(path, [&] { return ReadJpegFilePart(path, part); });
            const QString difference = Difference(shown, whole, part, tolerance);
            QVERIFY2(difference.isEmpty(),
                     qPrintable(QStringLiteral("part at %1, %2: ").arg(part.x()).arg(part.y()) +
                                difference));
        }
    }

    void bitmapShowsWhatAWholeDecodeShows_data() {
        QTest::addColumn<QByteArray>("data");
        const QDir corpus(QStringLiteral(ORVANTA_CORPUS_DIR));
        if (corpus.exists()) {
            QDirIterator files(corpus.path(), {"*.bmp"}, QDir::Files, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                const QString path = files.next();
                QTest::addRow("suite %s", qPrintable(corpus.relativeFilePath(path)))
                    << FileContent(path);
            }
        }
        struct Variant {
            const char *Name;
            int Bits;
            BitmapCompression Compression;
            bool TopDown;
        };
        const QList<Variant> variants = {
            {"1 bit", 1, Uncompressed, false},
            {"2 bits", 2, Uncompressed, false},
            {"4 bits", 4, Uncompressed, false},
            {"8 bits", 8, Uncompressed, false},
            {"8 bits, top down", 8, Uncompressed, true},
            {"16 bits", 16, Uncompressed, false},
            {"16 bits, 5-6-5", 16, BitFields, false},
            {"24 bits", 24, Uncompressed, false},
            {"24 bits, top down", 24, Uncompressed, true},
            {"32 bits", 32, Uncompressed, false},
            {"32 bits, 10-10-10", 32, BitFields, true},
            {"RLE8", 8, RunLength8, false},
            {"RLE4", 4, RunLength4, false},
        };
        unsigned seed = 1;
        for (const Variant &variant : variants) {
            for (const QSize size : Sizes) {
                const QByteArray data = RandomBitmap(size.width(), size.height(), variant.Bits,
                                                     variant.Compression, variant.TopDown, seed++);
                QTest::addRow("%s, %d x %d", variant.Name, size.width(), size.height()) << data;
                if (size != Sizes.first())
                    continue;
                for (const qsizetype length :
                     {data.size() - 1, data.size() / 2, BitmapHeadSize - 1, qsizetype{40}})
                    QTest::addRow("%s, %d x %d, first %lld bytes", variant.Name, size.width(),
                                  size.height(), static_cast<long long>(length))
                        << data.left(length);
            }
        }
    }

    void bitmapShowsWhatAWholeDecodeShows() {
        QFETCH(QByteArray, data);
        const QString path = Write(data, "bmp");

        const Outcome whole = Attempt([&] { return DecodeBitmap(data); });
        for (const QSize area : Areas) {
            const Outcome shown = AttemptFile(path, [&] { return ReadBitmapFile(path, area); });
            const QString difference = Difference(shown, whole, area);
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
        }
    }

    // Of a large uncompressed bitmap only the shown rows and columns come from the file, a row in
    // full where it is barely longer.
    void bitmapReadsOnlyTheShownPart_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("topDown");
        QTest::newRow("wide, bottom up") << QSize(3000, 2000) << false;
        QTest::newRow("wide, top down") << QSize(3000, 2000) << true;
        QTest::newRow("a little wider, tall") << QSize(PictureArea::Width + 80, 3000) << false;
    }

    void bitmapReadsOnlyTheShownPart() {
        QFETCH(QSize, size);
        QFETCH(bool, topDown);
        const QByteArray data =
            RandomBitmap(size.width(), size.height(), 24, Uncompressed, topDown, 7);
        const QString path = Write(data, "bmp");
        const qint64 before = BytesRead();
        QVERIFY(before >= 0);

        const QImage shown = ReadBitmapFile(path, PictureArea::Size);

        const qint64 read = BytesRead() - before;
        QCOMPARE(shown.size(), PictureArea::Size);
        const qint64 shownBytes = qint64{PictureArea::Width} * 3 * PictureArea::Height;
        QVERIFY2(read >= shownBytes && read < shownBytes * 5 / 4 + BitmapHeadSize,
                 qPrintable(QStringLiteral("%1 bytes read of %2").arg(read).arg(data.size())));
        QCOMPARE(shown, CutToArea(DecodeBitmap(data)));
    }

    // A JPEG still comes from one read of the whole file, however little of it is decoded.
    void jpegFileIsReadOnceWhole() {
        const QByteArray data = EncodedJpeg(Picture(QSize(2000, 1500), 3), JpegEncoding());
        const QString path = Write(data, "jpg");
        const qint64 before = BytesRead();
        QVERIFY(before >= 0);

        ReadJpegFile(path, PictureArea::Size);

        // Beyond the file, only the little that reading the count itself takes.
        const qint64 read = BytesRead() - before;
        QVERIFY2(read >= data.size() && read < data.size() + 1024,
                 qPrintable(QString::number(read)));
    }
};

QTEST_MAIN(TestStillRegion)
#include "test_still_region.moc"
