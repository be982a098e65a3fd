// Every way of widening 24-bit rows that this processor supports against the plain one: the same
// pixels for any width and any alignment of the target, and no byte written outside the row.
// Under AddressSanitizer a read past the row's end shows too, as the source ends exactly there.

#include "BitmapRows.h"
#include "PictureArea.h"

#include <QtTest>

#include <random>
#include <vector>

Q_DECLARE_METATYPE(TrueColourWidening)

namespace {

const char *NameOf(TrueColourWidening paWidening) {
    switch (paWidening) {
    case TrueColourWidening::Avx512:
        return "AVX-512";
    case TrueColourWidening::Avx2:
        return "AVX2";
    case TrueColourWidening::Ssse3:
        return "SSSE3";
    case TrueColourWidening::Plain:
        return "plain";
    }
    return "?";
}

constexpr QRgb Guard = 0x12345678u;
constexpr int GuardPixels = 20;

} // namespace

class TestBitmapRows : public QObject {
    Q_OBJECT

private slots:
    void plainIsAlwaysAvailableAndLast();
    void widensEveryPixel_data();
    void widensEveryPixel();
};

void TestBitmapRows::plainIsAlwaysAvailableAndLast() {
    const std::vector<TrueColourWidening> available = AvailableTrueColourWidenings();
    QVERIFY(!available.empty());
    QCOMPARE(available.back(), TrueColourWidening::Plain);
    qInfo("widenings here: %s", qPrintable([&] {
              QStringList names;
              for (const TrueColourWidening widening : available)
                  names << QString::fromLatin1(NameOf(widening));
              return names.join(QStringLiteral(", "));
          }()));
}

void TestBitmapRows::widensEveryPixel_data() {
    QTest::addColumn<TrueColourWidening>("widening");
    QTest::addColumn<int>("width");
    QList<int> widths;
    for (int width = 1; width <= 40; ++width)
        widths << width;
    widths << 63 << 64 << 65 << PictureArea::Width << PictureArea::Width + 1 << 4001;
    for (const TrueColourWidening widening : AvailableTrueColourWidenings())
        for (const int width : widths)
            QTest::addRow("%s, %d pixels", NameOf(widening), width) << widening << width;
}

void TestBitmapRows::widensEveryPixel() {
    QFETCH(TrueColourWidening, widening);
    QFETCH(int, width);
    std::mt19937 random(static_cast<unsigned>(width));
    std::uniform_int_distribution<int> byte(0, 255);
    // Exactly the row's bytes, so that reading one more is out of bounds.
    std::vector<unsigned char> source(static_cast<std::size_t>(3 * width));
    for (unsigned char &value : source)
        value = static_cast<unsigned char>(byte(random));

    // Every start within a cache line of 16 pixels.
    for (int offset = 0; offset < 16; ++offset) {
        std::vector<QRgb> target(static_cast<std::size_t>(width + offset + GuardPixels), Guard);
        DecodeTrueColourRowWith(widening, source.data(), width, target.data() + offset);
        for (int x = 0; x < width; ++x) {
            const unsigned char *pixel = &source[static_cast<std::size_t>(3 * x)];
            const QRgb expected = qRgb(pixel[2], pixel[1], pixel[0]);
            const QRgb got = target[static_cast<std::size_t>(offset + x)];
            if (got != expected)
                QFAIL(qPrintable(QStringLiteral("offset %1, pixel %2: %3 instead of %4")
                                     .arg(offset)
                                     .arg(x)
                                     .arg(got, 8, 16)
                                     .arg(expected, 8, 16)));
        }
        for (int x = 0; x < offset; ++x)
            QCOMPARE(target[static_cast<std::size_t>(x)], Guard);
        for (int x = offset + width; x < offset + width + GuardPixels; ++x)
            QCOMPARE(target[static_cast<std::size_t>(x)], Guard);
    }
}

QTEST_APPLESS_MAIN(TestBitmapRows)
#include "test_bitmap_rows.moc"
