// The BMP reader on files built byte by byte here, so that each case states exactly what the
// file holds and which pixels it must give.

#include "BitmapReader.h"
#include "LittleEndian.h"
#include "PictureArea.h"
#include "PlatformError.h"
#include "StillFailure.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <optional>

namespace {

using Picture = QList<QList<QRgb>>; // rows from the top, pixels from the left

// Also serves as the contrast: cases refused for their size must give another message than this
// one.
const QString InvalidMessage = QStringLiteral("Bitmap image is not valid");

// Palette colours of the cases.
const QRgb C0 = qRgb(10, 20, 30);
// Indices in the cases refer to C0 to C3 in this order wherever the palette lists them so;
// RunLength files rely on it as well.
const QRgb C1 = qRgb(200, 100, 50);
const QRgb C2 = qRgb(0, 255, 0);
const QRgb C3 = qRgb(255, 255, 255);
// Differs from C0 to C3, so a missing palette entry cannot pass for colour 0 or any other entry.
const QRgb Black = qRgb(0, 0, 0);

// Overwrites four bytes in place. The array keeps its length as long as the whole field lies
// inside it, so later offsets stay valid.
void PutUint32(QByteArray &paBytes, qsizetype paOffset, quint32 paValue) {
    QByteArray field;
    AppendUint32(field, paValue);
    paBytes.replace(paOffset, 4, field);
}

// Adjacent literals join before the conversion, which lets the cases break a hex string at the end
// of a code and comment on each part.
QByteArray FromHex(const char *paHex) {
    return QByteArray::fromHex(paHex);
}

// A bitmap file, field by field. Fields that a short header has no room for are left out.
struct BitmapFile {
    // The defaults describe an uncompressed picture of one pixel at 24 bits. Nothing ties the
    // fields to one another, so a case can state a size, a count or an offset that its data does
    // not bear out.
    quint32 HeaderSize = 40;
    qint32 Width = 1;
    // Negative for rows stored from the top; positive for rows stored from the bottom.
    qint32 Height = 1;
    quint16 Planes = 1;
    quint16 BitsPerPixel = 24;
    // The cases use 1 for RLE8, 2 for RLE4, 3 for bit-fields and 6 for bit-fields with alpha. In a
    // 64-byte header, 3 stands for Huffman coding and 4 for RLE24.
    quint32 Compression = 0;
    // The count the header claims, written as it is and not taken from Palette. A header of 12, 16
    // or 24 bytes has no room for it.
    quint32 ColorsUsed = 0;
    QList<quint32> Masks; // inside a header of 52 bytes or more, else right after it
    QList<QRgb> Palette;  // 3 bytes an entry after a 12-byte header, else 4
    int Gap = 0;          // unused bytes between the colour table and the pixels
    QByteArray Pixels;
    std::optional<quint32> PixelOffset; // instead of where the pixels really start

    // Lays the file out as a 14-byte file header, the bitmap header, masks that do not fit in it,
    // the colour table, the gap and the pixels. Each part is built first, because the file header
    // at the front states sizes that depend on all the others.
    QByteArray Bytes() const {
        QByteArray header;
        AppendUint32(header, HeaderSize);
        // The 12-byte header holds width and height in 16 bits and ends after the bit count, so
        // Compression and ColorsUsed have no effect with it.
        if (HeaderSize == 12) {
            AppendUint16(header, static_cast<quint32>(Width));
            AppendUint16(header, static_cast<quint32>(Height));
            AppendUint16(header, Planes);
            AppendUint16(header, BitsPerPixel);
        } else {
            AppendUint32(header, static_cast<quint32>(Width));
            // A negative height goes out as two's complement: -2 becomes 0xFFFFFFFE.
            AppendUint32(header, static_cast<quint32>(Height));
            AppendUint16(header, Planes);
            AppendUint16(header, BitsPerPixel);
            AppendUint32(header, Compression);
            AppendUint32(header, static_cast<quint32>(Pixels.size()));
            AppendUint32(header, 2835);
            AppendUint32(header, 2835);
            AppendUint32(header, ColorsUsed);
            AppendUint32(header, 0);
        }
        QByteArray masks;
        for (quint32 mask : Masks) {
            AppendUint32(masks, mask);
        }
        // In a longer header the masks begin at header offset 40, directly after the fields above.
        // Clearing the list keeps them from being written a second time behind the header, and
        // from being counted twice in the pixel offset.
        if (HeaderSize > 40) {
            header.append(masks);
            masks.clear();
        }
        // Cuts or pads to the stated size. At 16 bytes the header ends with the bit count (4 + 4 +
        // 4 + 2 + 2), at 24 with the size of the pixel data. Three masks fill a 52-byte header
        // exactly; a 124-byte one gets zeros after its masks.
        header.resize(HeaderSize, '\0');

        QByteArray table;
        for (QRgb colour : Palette) {
            // Table entries are stored blue first, and the fourth byte is left out after a 12-byte
            // header.
            table.append(static_cast<char>(qBlue(colour)));
            table.append(static_cast<char>(qGreen(colour)));
            table.append(static_cast<char>(qRed(colour)));
            if (HeaderSize != 12) {
                table.append('\0');
            }
        }

        // For two colours after a 40-byte header with no masks or gap this gives 14 + 40 + 8 = 62.
        const qsizetype offset = 14 + header.size() + masks.size() + table.size() + Gap;
        QByteArray file("BM");
        // Computed from the real offset, so the stated file length stays right even where
        // PixelOffset gives another start.
        AppendUint32(file, static_cast<quint32>(offset + Pixels.size()));
        AppendUint32(file, 0);
        // An optional rather than 0 for "not set", since 0 is itself a value that a case writes.
        AppendUint32(file, PixelOffset.value_or(static_cast<quint32>(offset)));
        // The gap is filled with non-zero bytes, so pixels read from it would not come out as
        // index 0 by luck.
        file.append(header).append(masks).append(table).append(QByteArray(Gap, '\x55'));
        return file.append(Pixels);
    }
};

// Uncompressed rows in file order, each value paBits wide (a 24-bit value is 0xRRGGBB), the
// leftmost in the highest bits of its byte, every row padded to 4 bytes.
QByteArray PackRows(int paBits, const QList<QList<quint32>> &paRows) {
    QByteArray bytes;
    for (const QList<quint32> &row : paRows) {
        QByteArray line;
        if (paBits < 8) {
            // Rounds up to whole bytes: 9 pixels of 1 bit take 2 bytes, which the padding below
            // brings to 4.
            line.resize((row.size() * paBits + 7) / 8, '\0');
            for (int x = 0; x < row.size(); ++x) {
                const int bit = x * paBits;
                // The 2-bit values 3, 2, 1, 0, 2 get shifts of 6, 4, 2, 0 and again 6, giving the
                // bytes 0xE4 and 0x80. A value must fit in paBits, or it spills into the pixel to
                // its left.
                line[bit / 8] = static_cast<char>(line[bit / 8] | row[x] << (8 - paBits - bit % 8));
            }
        } else {
            for (quint32 value : row) {
                // Lowest byte first, so the 24-bit value 0x010203 is stored as 03 02 01: blue,
                // green, red.
                for (int byte = 0; byte < paBits / 8; ++byte) {
                    line.append(static_cast<char>((value >> (8 * byte)) & 0xFF));
                }
            }
        }
        // Three 24-bit pixels take 9 bytes and are padded to 12. A row that is already a multiple
        // of four stays as it is.
        line.resize((line.size() + 3) / 4 * 4, '\0');
        bytes.append(line);
    }
    return bytes;
}

// An uncompressed file with a 40-byte header. The rows are not checked against the width and
// height, and with an empty palette the colour count is 0, as the 16, 24 and 32-bit cases need.
// Callers may change fields of the result before calling Bytes().
BitmapFile Paletted(int paBits, qint32 paWidth, qint32 paHeight, const QList<QRgb> &paPalette,
                    const QList<QList<quint32>> &paRows) {
    BitmapFile file;
    file.Width = paWidth;
    file.Height = paHeight;
    file.BitsPerPixel = static_cast<quint16>(paBits);
    file.Palette = paPalette;
    file.ColorsUsed = static_cast<quint32>(paPalette.size());
    file.Pixels = PackRows(paBits, paRows);
    return file;
}

// A single row, as wide as the list of pixels is long.
BitmapFile BitFields(int paBits, quint32 paHeaderSize, const QList<quint32> &paMasks,
                     const QList<quint32> &paPixels) {
    BitmapFile file;
    file.HeaderSize = paHeaderSize;
    file.Width = static_cast<qint32>(paPixels.size());
    file.BitsPerPixel = static_cast<quint16>(paBits);
    // The condition joins both tests before choosing: four masks after a 40-byte header need
    // compression 6, which announces the fourth. In a longer header the alpha mask has a place of
    // its own, so 3 serves there.
    file.Compression = paMasks.size() == 4 && paHeaderSize == 40 ? 6 : 3;
    file.Masks = paMasks;
    file.Pixels = PackRows(paBits, {paPixels});
    return file;
}

// The palette is C0 to C3 whatever the case, so only indices 0 to 3 have a colour. The data goes
// in unchecked, which lets cases end it early or run it past the edge.
BitmapFile RunLength(int paBits, qint32 paWidth, qint32 paHeight, const QByteArray &paData) {
    BitmapFile file;
    file.Width = paWidth;
    file.Height = paHeight;
    file.BitsPerPixel = static_cast<quint16>(paBits);
    file.Compression = paBits == 8 ? 1 : 2;
    file.Palette = {C0, C1, C2, C3};
    file.ColorsUsed = 4;
    file.Pixels = paData;
    return file;
}

// The first difference between the image and the expected picture, or empty.
QString Difference(const QImage &paImage, const Picture &paExpected) {
    if (paImage.format() != QImage::Format_RGB32) {
        return QStringLiteral("format %1 instead of RGB32").arg(paImage.format());
    }
    // paExpected must have at least one row, as its first row gives the width.
    const int height = static_cast<int>(paExpected.size());
    const int width = static_cast<int>(paExpected.first().size());
    if (paImage.width() != width || paImage.height() != height) {
        return QStringLiteral("size %1x%2 instead of %3x%4")
            .arg(paImage.width())
            .arg(paImage.height())
            .arg(width)
            .arg(height);
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Compares alpha too: qRgb sets it to 255, so the decoded pixel must be opaque.
            if (paImage.pixel(x, y) != paExpected[y][x]) {
                return QStringLiteral("(%1, %2) is %3 instead of %4")
                    .arg(x)
                    .arg(y)
                    .arg(paImage.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(paExpected[y][x], 8, 16, QLatin1Char('0'));
            }
        }
    }
    return {};
}

// The text for a successful decode differs from any message expected here, so a file wrongly
// accepted fails the comparison and the report says why.
QString ErrorOf(const QByteArray &paData) {
    try {
        DecodeBitmap(paData);
    } catch (const PlatformError &error) {
        return error.Message();
    }
    return QStringLiteral("(decoded without an error)");
}

} // namespace

// Most cases build a BitmapFile with a helper, turn it into bytes and pass these to DecodeBitmap
// in memory, either comparing the picture or taking the error text through ErrorOf. The last few
// tests write the bytes into a temporary folder and go through the functions that take a path,
// where opening the file and naming it in a message come into play.
class TestBitmapReader : public QObject {
    Q_OBJECT

private slots:
    void decodesPixels_data();
    void decodesPixels();
    void rejectsInvalidContent_data();
    void rejectsInvalidContent();
    void rejectsTruncatedFiles_data();
    void rejectsTruncatedFiles();
    void readsFileFromDisk();
    void reportsFilesThatCannotBeOpened_data();
    void reportsFilesThatCannotBeOpened();
    void refusesBitmapsLargerThanShown_data();
    void refusesBitmapsLargerThanShown();
    void namesTheFileOfABitmapLargerThanShown();
};

// Input rows stand in file order, bottom row first unless the height is negative, while the
// expected picture is listed from the top. With two rows the two lists therefore look swapped.
void TestBitmapReader::decodesPixels_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Picture>("expected");

    // Palettes and bit depths.
    QTest::newRow("1 bpp, rows padded, bottom row first")
        << Paletted(1, 9, 2, {C0, C1}, {{1, 0, 0, 0, 0, 0, 0, 0, 1}, {0, 1, 0, 1, 0, 1, 0, 1, 0}})
               .Bytes()
        << Picture{{C0, C1, C0, C1, C0, C1, C0, C1, C0}, {C1, C0, C0, C0, C0, C0, C0, C0, C1}};
    QTest::newRow("2 bpp") << Paletted(2, 5, 1, {C0, C1, C2, C3}, {{3, 2, 1, 0, 2}}).Bytes()
                           << Picture{{C3, C2, C1, C0, C2}};
    // The table has entries 0 to 2, so 3 and 15 point past it.
    QTest::newRow("4 bpp, short table: missing entries black")
        << Paletted(4, 5, 1, {C0, C1, C2}, {{0, 1, 2, 3, 15}}).Bytes()
        << Picture{{C0, C1, C2, Black, Black}};
    QTest::newRow("8 bpp, index past the table black")
        << Paletted(8, 4, 1, {C0, C1}, {{1, 0, 2, 200}}).Bytes() << Picture{{C1, C0, Black, Black}};
    {
        QList<QRgb> palette;
        // Entry 256 is (0, 1, 7) where entry 0 is (0, 0, 7). An 8-bit index cannot reach entries
        // from 256 on, yet they take up room: the pixels start at 14 + 40 + 300 * 4 = 1254, not at
        // the 1078 that 256 entries would give.
        for (int index = 0; index < 300; ++index) {
            palette << qRgb(index % 256, index / 256, 7);
        }
        QTest::newRow("8 bpp, table of 300: pixels after all of it")
            << Paletted(8, 3, 1, palette, {{0, 255, 1}}).Bytes()
            << Picture{{qRgb(0, 0, 7), qRgb(255, 0, 7), qRgb(1, 0, 7)}};
    }
    {
        BitmapFile file = Paletted(8, 2, 1, {C0, C1, C2}, {{2, 1}});
        file.ColorsUsed = 0; // all 256 entries declared; the pixel offset ends the table at 3
        file.PixelOffset = 14 + 40 + 3 * 4;
        QTest::newRow("8 bpp, table cut short by the pixel offset")
            << file.Bytes() << Picture{{C2, C1}};
    }
    QTest::newRow("24 bpp, rows padded")
        << Paletted(24, 3, 2, {}, {{0x010203, 0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF, 0}}).Bytes()
        << Picture{{qRgb(0, 0, 255), qRgb(255, 255, 255), Black},
                   {qRgb(1, 2, 3), qRgb(255, 0, 0), qRgb(0, 255, 0)}};
    // One pixel has 0xFF in the top byte and the other 0, and both must come out opaque with their
    // lower three bytes as colour.
    QTest::newRow("32 bpp default: top byte ignored")
        << Paletted(32, 2, 1, {}, {{0xFF123456, 0x00ABCDEF}}).Bytes()
        << Picture{{qRgb(0x12, 0x34, 0x56), qRgb(0xAB, 0xCD, 0xEF)}};
    // A channel value of 16 out of 31 becomes 16 * 255 / 31 = 131.6, rounded to 132. 0x8000 sets
    // just the bit that belongs to no channel and so is black.
    QTest::newRow("16 bpp default 5-5-5, scaled to 255")
        << Paletted(16, 4, 1, {}, {{0x7FFF, 0x8000, 0x0010, 0x4210}}).Bytes()
        << Picture{{qRgb(255, 255, 255), Black, qRgb(0, 0, 132), qRgb(132, 132, 132)}};
    {
        // The height of -2 makes the first row of the file the top one, so here input and
        // expectation have the same order.
        BitmapFile file = Paletted(8, 2, -2, {C0, C1, C2, C3}, {{0, 1}, {2, 3}});
        QTest::newRow("top-down rows") << file.Bytes() << Picture{{C0, C1}, {C2, C3}};
    }
    {
        BitmapFile file = Paletted(4, 2, 1, {C0, C1}, {{1, 0}});
        // The pixels start at 14 + 40 + 8 + 6 = 68, and a reader that ignored the offset would
        // begin six bytes too soon.
        file.Gap = 6;
        QTest::newRow("pixel offset past a gap") << file.Bytes() << Picture{{C1, C0}};
    }
    {
        BitmapFile file = Paletted(8, 2, 1, {C0, C1}, {{1, 0}});
        file.PixelOffset = 0;
        QTest::newRow("pixel offset 0: pixels follow the table")
            << file.Bytes() << Picture{{C1, C0}};
    }

    // Header variants.
    {
        BitmapFile file = Paletted(8, 4, 1, {C0, C1, C2}, {{0, 1, 2, 3}});
        // Without a colour count in this header, the pixel offset of 14 + 12 + 9 = 35 is what
        // shows that the table ends after three entries. Index 3 is then black.
        file.HeaderSize = 12;
        QTest::newRow("OS/2 1.x header, 3-byte entries, short table")
            << file.Bytes() << Picture{{C0, C1, C2, Black}};
    }
    {
        BitmapFile file = Paletted(24, 2, 1, {}, {{0x102030, 0x405060}});
        file.HeaderSize = 12;
        QTest::newRow("OS/2 1.x header, 24 bpp")
            << file.Bytes() << Picture{{qRgb(0x10, 0x20, 0x30), qRgb(0x40, 0x50, 0x60)}};
    }
    // The 16-byte header ends before the compression field and the 24-byte one before the colour
    // count, so a reader must assume values for what is absent.
    for (quint32 size : {16, 24, 64}) {
        BitmapFile file = Paletted(4, 3, 1, {C0, C1, C2, C3}, {{3, 0, 1}});
        file.HeaderSize = size;
        if (size < 40) {
            file.Palette.resize(16, Black); // no colour count in so short a header: all 16
        }
        QTest::addRow("OS/2 2.x header of %u bytes", size) << file.Bytes() << Picture{{C3, C0, C1}};
    }
    for (quint32 size : {108, 124}) {
        // The lambda is called on the spot, so the row receives finished bytes.
        QTest::addRow("%u-byte header, plain 24 bpp", size) << [size] {
            BitmapFile file = Paletted(24, 1, 1, {}, {{0xC0FFEE}});
            file.HeaderSize = size;
            return file.Bytes();
        }() << Picture{{qRgb(0xC0, 0xFF, 0xEE)}};
    }

    // Bit-fields.
    QTest::newRow("52-byte header, masks in it, channels swapped")
        << BitFields(32, 52, {0x0000FF, 0x00FF00, 0xFF0000}, {0x00332211}).Bytes()
        << Picture{{qRgb(0x11, 0x22, 0x33)}};
    // The pixel's alpha bits are all 0, yet the colour must come through opaque.
    QTest::newRow("56-byte header, alpha mask ignored")
        << BitFields(32, 56, {0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000}, {0x00010203}).Bytes()
        << Picture{{qRgb(1, 2, 3)}};
    // In 0x0F81 red is 15, green 8 and blue 1 out of 15, which scale to 255, 136 and 17. 0xF000
    // sets nothing but alpha bits and gives black.
    QTest::newRow("108-byte header, 16 bpp 4-4-4")
        << BitFields(16, 108, {0x0F00, 0x00F0, 0x000F, 0xF000}, {0x0F81, 0xF000}).Bytes()
        << Picture{{qRgb(255, 136, 17), Black}};
    // Red is 512 of 1023, or 127.6, rounded to 128; green is 1 of 1023, or 0.25, rounded to 0.
    QTest::newRow("124-byte header, 32 bpp 10-10-10-2")
        << BitFields(32, 124, {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000},
                     {512u << 20 | 1u << 10 | 1023u})
               .Bytes()
        << Picture{{qRgb(128, 0, 255)}};
    // Red has six bits here: 1 of 63 gives 4.05, hence 4, while blue at 16 of 31 gives 132. The
    // scale must follow the width of each mask.
    QTest::newRow("16 bpp 6-5-5")
        << BitFields(16, 40, {0xFC00, 0x03E0, 0x001F}, {0x0400, 0xFC00, 0x03E0, 0x0010}).Bytes()
        << Picture{{qRgb(4, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 132)}};
    QTest::newRow("16 bpp 5-6-5")
        << BitFields(16, 40, {0xF800, 0x07E0, 0x001F}, {0xFFFF, 0x0020, 0x8000}).Bytes()
        << Picture{{qRgb(255, 255, 255), qRgb(0, 4, 0), qRgb(132, 0, 0)}};
    // A channel of one bit is either 0 or 255. The last pixel sets all bits except those of the
    // masks and must be black.
    QTest::newRow("32 bpp 1-bit channels")
        << BitFields(32, 40, {0x1, 0x2, 0x4}, {0x5, 0x2, 0xFFFFFFF8}).Bytes()
        << Picture{{qRgb(255, 0, 255), qRgb(0, 255, 0), Black}};
    // Red 0x8000 of 0xFFFF is 127.502 and rounds up to 128; green 1 rounds to 0. A mask of 0 is
    // valid and leaves its channel at 0.
    QTest::newRow("32 bpp 16-bit channels, blue left out")
        << BitFields(32, 40, {0xFFFF0000, 0x0000FFFF, 0}, {0x80000001, 0x0000FFFF}).Bytes()
        << Picture{{qRgb(128, 0, 0), qRgb(0, 255, 0)}};
    // The widest mask possible: 0xFFFFFFFF times 255 does not fit in 32 bits, so scaling needs
    // wider arithmetic. 0x00800000 comes to 0.498 and rounds down to 0.
    QTest::newRow("32 bpp one 32-bit channel")
        << BitFields(32, 40, {0xFFFFFFFF, 0, 0}, {0x80000000, 0xFFFFFFFF, 0x00800000}).Bytes()
        << Picture{{qRgb(128, 0, 0), qRgb(255, 0, 0), qRgb(0, 0, 0)}};
    // Four masks follow the header, so the pixels start at 14 + 40 + 16 = 70. Counting three would
    // put them four bytes too early.
    QTest::newRow("alpha bit-fields after a 40-byte header")
        << BitFields(32, 40, {0x0000FF, 0x00FF00, 0xFF0000, 0xFF000000}, {0x00030201}).Bytes()
        << Picture{{qRgb(1, 2, 3)}};

    // Run-length encodings; skipped pixels take colour 0.
    QTest::newRow("RLE8: runs, odd absolute run, end of line, delta, early end")
        << RunLength(8, 6, 3,
                     FromHex("0301" // 3 x index 1
                             "0003020301"
                             "00"       // absolute 2 3 1, padded
                             "0000"     // end of line
                             "0202"     // 2 x index 2
                             "00020101" // delta: right 1, up 1
                             "0203"     // 2 x index 3 from x = 3
                             "0001"))   // end of bitmap
               .Bytes()
        << Picture{{C0, C0, C0, C3, C3, C0}, {C2, C2, C0, C0, C0, C0}, {C1, C1, C1, C2, C3, C1}};
    // The run of five fills the three pixels of the bottom row and its last two are dropped. The
    // end-of-line code then moves up by one row, where a single pixel of index 2 is drawn.
    QTest::newRow("RLE8: run past the right edge is cut, not wrapped")
        << RunLength(8, 3, 2,
                     FromHex("0501"
                             "0000"
                             "0102"
                             "0001"))
               .Bytes()
        << Picture{{C2, C0, C0}, {C1, C1, C1}};
    QTest::newRow("RLE8: end of bitmap at once")
        << RunLength(8, 2, 2, FromHex("0001")).Bytes() << Picture{{C0, C0}, {C0, C0}};
    // The data stops after the end-of-line code of the last row. That is accepted, whereas data
    // that stops with a row still to come is invalid.
    QTest::newRow("RLE8: no end of bitmap after the last row") << RunLength(8, 2, 1,
                                                                            FromHex("0203"
                                                                                    "0000"))
                                                                      .Bytes()
                                                               << Picture{{C3, C3}};
    // A run alternates between the two halves of its byte: 04 12 draws 1 2 1 2, and 03 21 draws 2
    // 1 2. The absolute run of three takes two bytes, its last half unused, and needs no further
    // padding as two is even.
    QTest::newRow("RLE4: alternating runs, absolute runs, delta")
        << RunLength(4, 7, 2,
                     FromHex("0412"     // 1 2 1 2
                             "00033230" // absolute 3 2 3
                             "0000"     // end of line
                             "00020300" // delta: right 3
                             "0321"     // 2 1 2
                             "0001"))
               .Bytes()
        << Picture{{C0, C0, C0, C2, C1, C2, C0}, {C1, C2, C1, C2, C3, C2, C3}};
    // Five indices take three bytes, 12 32 10, with the last half unused. A zero byte then brings
    // the run to an even length; without skipping it the reader would take the following 01 33 out
    // of step.
    QTest::newRow("RLE4: odd absolute run padded to a word") << RunLength(4, 6, 1,
                                                                          FromHex("0005123210"
                                                                                  "00"
                                                                                  "0133"
                                                                                  "0001"))
                                                                    .Bytes()
                                                             << Picture{{C1, C2, C3, C2, C1, C3}};
    {
        // Compression 4 is read as RLE24 with this 64-byte header; the same number after a 40-byte
        // header is among the invalid cases. With no palette there is no colour 0, so skipped
        // pixels are black.
        BitmapFile file;
        file.HeaderSize = 64;
        file.Width = 4;
        file.Height = 2;
        file.BitsPerPixel = 24;
        file.Compression = 4;
        // Colours are stored blue first: 03 02 01 is (1, 2, 3), and 0A 0B 0C is (12, 11, 10). The
        // absolute run of three takes nine bytes and so one byte of padding.
        file.Pixels = FromHex("01"
                              "030201" // 1 x (1, 2, 3)
                              "0003"
                              "0000FF"
                              "00FF00"
                              "FF0000"
                              "00" // absolute, padded
                              "0000"
                              "00020200" // delta: right 2
                              "02"
                              "0A0B0C"
                              "0001");
        QTest::newRow("OS/2 RLE24, skipped pixels black")
            << file.Bytes()
            << Picture{{Black, Black, qRgb(12, 11, 10), qRgb(12, 11, 10)},
                       {qRgb(1, 2, 3), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)}};
    }
}

void TestBitmapReader::decodesPixels() {
    QFETCH(QByteArray, file);
    QFETCH(Picture, expected);
    QImage image;
    try {
        image = DecodeBitmap(file);
    } catch (const PlatformError &error) {
        // Fails the row with the reader's message, which says more than an exception escaping from
        // the test would.
        QFAIL(qPrintable(error.Message()));
    }
    const QString difference = Difference(image, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestBitmapReader::rejectsInvalidContent_data() {
    QTest::addColumn<QByteArray>("file");

    // The file that the changed cases start from: 2 x 2 pixels at 8 bits, 14 + 40 + 8 + 8 = 70
    // bytes in all.
    const BitmapFile valid = Paletted(8, 2, 2, {C0, C1}, {{0, 1}, {1, 0}});
    // The unchanged file must not be rejected as invalid, or the cases built from it would pass
    // whatever their change did.
    QVERIFY(ErrorOf(valid.Bytes()) != InvalidMessage);
    // Works on a copy, so a case differs from the valid file in its own change and inherits none
    // from the cases before it.
    const auto changed = [&valid](auto paChange) {
        BitmapFile file = valid;
        paChange(file);
        return file.Bytes();
    };

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("garbage") << QByteArray("this is not a picture at all, only some text");
    QTest::newRow("PNG signature") << FromHex("89504e470d0a1a0a0000000d49484452");
    // Only the two signature bytes change, so nothing else in the file can cause the rejection.
    QTest::newRow("bitmap array signature") << valid.Bytes().replace(0, 2, "BA");
    for (quint32 size : {0, 11, 13, 41, 66, 200}) {
        QByteArray file = valid.Bytes();
        // Patches the size field, which follows the 14-byte file header, in the finished bytes.
        // Setting HeaderSize instead would make Bytes() lay out a header of that length.
        PutUint32(file, 14, size);
        QTest::addRow("header size %u", size) << file;
    }
    // The size field says 40 while only 30 bytes of the header are left.
    QTest::newRow("header longer than the file") << valid.Bytes().left(14 + 30);
    QTest::newRow("planes 0") << changed([](BitmapFile &paFile) { paFile.Planes = 0; });
    QTest::newRow("planes 2") << changed([](BitmapFile &paFile) { paFile.Planes = 2; });
    for (quint16 bits : {0, 3, 12, 48, 64}) {
        QTest::addRow("%u bpp", bits)
            << changed([bits](BitmapFile &paFile) { paFile.BitsPerPixel = bits; });
    }
    // Byte 30 is the low byte of the compression field, 14 + 16. RunLength wrote 2 there for 4
    // bits, and the patch makes it 1, the code for RLE8.
    QTest::newRow("RLE8 at 4 bpp") << RunLength(4, 2, 1,
                                                FromHex("0201"
                                                        "0001"))
                                          .Bytes()
                                          .replace(30, 1, "\x01");
    // The reverse of the case above: 8-bit data relabelled from 1 to 2.
    QTest::newRow("RLE4 at 8 bpp") << RunLength(8, 2, 1,
                                                FromHex("0201"
                                                        "0001"))
                                          .Bytes()
                                          .replace(30, 1, "\x02");
    QTest::newRow("bit-fields at 24 bpp") << [] {
        BitmapFile file = BitFields(32, 40, {0xFF, 0xFF00, 0xFF0000}, {0});
        // Changed after the pixels were packed at 32 bits, so there are enough bytes for a 24-bit
        // pixel and a lack of data is not the cause.
        file.BitsPerPixel = 24;
        return file.Bytes();
    }();
    QTest::newRow("bit-fields at 8 bpp")
        << changed([](BitmapFile &paFile) { paFile.Compression = 3; });
    for (quint32 compression : {4, 5, 7, 11}) {
        QTest::addRow("compression %u at 24 bpp", compression) << [compression] {
            BitmapFile file = Paletted(24, 1, 1, {}, {{0}});
            file.Compression = compression;
            return file.Bytes();
        }();
    }
    QTest::newRow("OS/2 Huffman coding") << [] {
        BitmapFile file = Paletted(1, 8, 1, {C0, C1}, {{0, 1, 0, 1, 0, 1, 0, 1}});
        file.HeaderSize = 64;
        // With a 64-byte header, 3 does not mean bit-fields, so the reader has to look at the
        // header size before the compression.
        file.Compression = 3;
        return file.Bytes();
    }();
    QTest::newRow("width 0") << changed([](BitmapFile &paFile) { paFile.Width = 0; });
    // Unlike a negative height, a negative width has no meaning.
    QTest::newRow("width -2") << changed([](BitmapFile &paFile) { paFile.Width = -2; });
    QTest::newRow("height 0") << changed([](BitmapFile &paFile) { paFile.Height = 0; });
    QTest::newRow("pixel data larger than the file")
        << changed([](BitmapFile &paFile) { paFile.Width = 3000; });
    // Run-length data is stored from the bottom up, so a negative height cannot go with it.
    QTest::newRow("run-length top-down") << RunLength(8, 2, -1,
                                                      FromHex("0201"
                                                              "0001"))
                                                .Bytes();
    // 0x0F0F has a hole of four bits between its two groups of set bits.
    QTest::newRow("mask not contiguous") << BitFields(16, 40, {0x0F0F, 0x00F0, 0}, {0}).Bytes();
    // 0x10000 is bit 16, one above the highest bit of a 16-bit pixel.
    QTest::newRow("mask wider than the pixel")
        << BitFields(16, 40, {0x10000, 0x00F0, 0x000F}, {0}).Bytes();
    QTest::newRow("pixel offset past the end")
        << changed([](BitmapFile &paFile) { paFile.PixelOffset = 4000; });
    // Offset 20 lies before byte 54, where the header ends.
    QTest::newRow("pixel offset inside the header")
        << changed([](BitmapFile &paFile) { paFile.PixelOffset = 20; });
    QTest::newRow("colour count the file cannot hold")
        << changed([](BitmapFile &paFile) { paFile.ColorsUsed = 0x12345678; });
    // The first row is complete and ended, but the second has no data and no end-of-bitmap code
    // follows.
    QTest::newRow("RLE8 data ends inside the picture") << RunLength(8, 2, 2,
                                                                    FromHex("0201"
                                                                            "0000"))
                                                              .Bytes();
    // The absolute run announces eight indices and four bytes remain.
    QTest::newRow("RLE8 absolute run past the data")
        << RunLength(8, 8, 1, FromHex("000801020102")).Bytes();
    // A delta needs two bytes, right and up, and the second is missing.
    QTest::newRow("RLE8 delta cut off") << RunLength(8, 2, 2, FromHex("000201")).Bytes();
    QTest::newRow("RLE24 run value cut off") << [] {
        BitmapFile file;
        file.HeaderSize = 64;
        file.Width = 2;
        file.BitsPerPixel = 24;
        file.Compression = 4;
        // A count of 2 is followed by two of the three bytes of its colour.
        file.Pixels = FromHex("020102");
        return file.Bytes();
    }();
}

void TestBitmapReader::rejectsInvalidContent() {
    QFETCH(QByteArray, file);
    // A file that decodes gives ErrorOf's other text and fails here as well.
    QCOMPARE(ErrorOf(file), InvalidMessage);
}

void TestBitmapReader::rejectsTruncatedFiles_data() {
    QTest::addColumn<QByteArray>("file");

    // One file for each layout: plain rows with a table, a 12-byte header, masks inside a long
    // header, and run-length codes.
    const QList<QPair<const char *, QByteArray>> files = {
        {"8 bpp",
         Paletted(8, 5, 3, {C0, C1, C2, C3}, {{0, 1, 2, 3, 0}, {1, 1, 1, 1, 1}, {3, 2, 1, 0, 3}})
             .Bytes()},
        {"OS/2 1.x",
         [] {
             BitmapFile file = Paletted(8, 3, 2, {C0, C1, C2}, {{0, 1, 2}, {2, 1, 0}});
             file.HeaderSize = 12;
             return file.Bytes();
         }()},
        {"bit-fields", BitFields(32, 124, {0xFF0000, 0xFF00, 0xFF}, {1, 2, 3}).Bytes()},
        {"RLE8", RunLength(8, 4, 3,
                           FromHex("0401"
                                   "0000"
                                   "000401020301"
                                   "0000"
                                   "0302"
                                   "0001"))
                     .Bytes()},
    };
    for (const auto &[name, bytes] : files) {
        // The whole file must be readable, so that the cut is the reason for each rejection below.
        QVERIFY(ErrorOf(bytes) != InvalidMessage);
        const qsizetype size = bytes.size();
        // The fixed cuts fall inside the signature, at its end, one byte short of the 14-byte file
        // header, one byte short of the header's size field, and further on at 30, which is inside
        // a 40-byte header but in the colour table after a 12-byte one. The cuts at the end can
        // take away just row padding: 5 pixels at 8 bits are followed by 3 such bytes, and their
        // loss must still be noticed.
        for (qsizetype cut : {qsizetype{1}, qsizetype{2}, qsizetype{13}, qsizetype{17},
                              qsizetype{30}, size / 2, size - 2, size - 1}) {
            QTest::addRow("%s, first %lld of %lld bytes", name, static_cast<long long>(cut),
                          static_cast<long long>(size))
                << bytes.left(cut);
        }
    }
}

void TestBitmapReader::rejectsTruncatedFiles() {
    QFETCH(QByteArray, file);
    QCOMPARE(ErrorOf(file), InvalidMessage);
}

void TestBitmapReader::readsFileFromDisk() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Three 4-bit pixels take two bytes, so each row ends in two bytes of padding; the shortened
    // file further down loses one of those.
    const QByteArray bytes = Paletted(4, 3, 2, {C0, C1, C2}, {{0, 1, 2}, {2, 2, 1}}).Bytes();
    const QString path = folder.filePath(QStringLiteral("still.bmp"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();

    // The picture must come back as 3 x 2 pixels, not scaled to the area passed in.
    const QString difference =
        Difference(ReadBitmapFile(path, PictureArea::Size), {{C2, C2, C1}, {C0, C1, C2}});
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    // Truncation empties the file first, so the shorter content leaves no old byte at the end.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes.left(bytes.size() - 1)), bytes.size() - 1);
    file.close();
    try {
        ReadBitmapFile(path, PictureArea::Size);
        QFAIL("a truncated file was read");
    } catch (const PlatformError &error) {
        // The message for invalid content does not name the file, unlike those for a file that
        // does not open or is too large.
        QCOMPARE(error.Message(), InvalidMessage);
    }
}

void TestBitmapReader::reportsFilesThatCannotBeOpened_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << QStringLiteral("missing");
    QTest::newRow("not permitted") << QStringLiteral("not permitted");
    QTest::newRow("folder") << QStringLiteral("folder");
}

void TestBitmapReader::reportsFilesThatCannotBeOpened() {
    QFETCH(QString, kind);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Nothing is created at this path yet, so the "missing" case needs no further set-up.
    QString path = folder.filePath(QStringLiteral("still.bmp"));
    QString reason;
    if (kind == QStringLiteral("missing")) {
        reason = QStringLiteral("No such file or directory");
    } else if (kind == QStringLiteral("not permitted")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Paletted(8, 1, 1, {C0}, {{0}}).Bytes());
        file.close();
        // Leaves the owner the right to write but not to read.
        QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
        // An account such as root can read regardless of permissions, and then the failure under
        // test cannot be brought about.
        if (file.open(QIODevice::ReadOnly)) {
            QSKIP("This user reads files whatever their permissions");
        }
        reason = QStringLiteral("Permission denied");
    } else {
        // The reason stays empty for a folder, so the check below asks only that some text follows
        // the fixed beginning.
        path = folder.path();
    }
    try {
        ReadBitmapFile(path, PictureArea::Size);
        QFAIL("the file was read");
    } catch (const PlatformError &error) {
        // The common start of the message, with the path exactly as it was passed in.
        const QString start = QStringLiteral("Cannot open file \"%1\". ").arg(path);
        QVERIFY2(error.Message().startsWith(start), qPrintable(error.Message()));
        if (!reason.isEmpty()) {
            QCOMPARE(error.Message(), start + reason);
        } else {
            QVERIFY(error.Message().size() > start.size());
        }
    }
}

// Valid or not past their headers, bitmaps past the limits are refused as larger than the program
// shows, never as not valid: the sizes they claim, and the limit they pass.
void TestBitmapReader::refusesBitmapsLargerThanShown_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");

    // The changed cases keep the 8 bytes of pixels for 2 x 2. They lack data for the size they
    // claim, so the size limits must be tested before the length of the data, or the message would
    // be InvalidMessage.
    const BitmapFile valid = Paletted(8, 2, 2, {C0, C1}, {{0, 1}, {1, 0}});
    const auto changed = [&valid](auto paChange) {
        BitmapFile file = valid;
        paChange(file);
        return file.Bytes();
    };
    const QString tooLarge =
        QStringLiteral("The still is %1 x %2 pixels, larger than the program shows: at most %3");
    // Built from the reader's own constant, so the expected text follows a change of the limit;
    // the claimed sizes in the cases do not.
    const QString side = QStringLiteral("%1 pixels a side").arg(BitmapMaximumSide);
    QTest::newRow("width 30001") << changed([](BitmapFile &paFile) { paFile.Width = 30001; })
                                 << tooLarge.arg(30001).arg(2).arg(side);
    // The message gives the height without its sign, which only tells the order of the rows.
    QTest::newRow("height -30001") << changed([](BitmapFile &paFile) { paFile.Height = -30001; })
                                   << tooLarge.arg(2).arg(30001).arg(side);
    // The positive counterpart of this value, 2147483648, does not fit in a qint32, so the sign
    // must be removed in a wider type. The expected number is formed in 64 bits for the same
    // reason.
    QTest::newRow("height of the most negative value")
        << changed([](BitmapFile &paFile) { paFile.Height = std::numeric_limits<qint32>::min(); })
        << tooLarge.arg(2).arg(qint64{1} << 31).arg(side);
    // Run-length data may leave pixels out, so only the pixel limit can refuse this one.
    QTest::newRow("20000 x 20000 pixels")
        << RunLength(8, 20000, 20000, FromHex("0001")).Bytes()
        << tooLarge.arg(20000).arg(20000).arg(
               QStringLiteral("%1 megapixels").arg(BitmapMaximumPixels / 1'000'000));
    // 900 million pixels. Both sides are one below the refused 30001, so the message must name the
    // pixel limit and not the side limit.
    QTest::newRow("30000 x 30000 pixels: the sides pass")
        << RunLength(8, 30000, 30000, FromHex("0001")).Bytes()
        << tooLarge.arg(30000).arg(30000).arg(
               QStringLiteral("%1 megapixels").arg(BitmapMaximumPixels / 1'000'000));
}

void TestBitmapReader::refusesBitmapsLargerThanShown() {
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    // Compares the whole message, so wrong numbers or the wrong limit fail as surely as a missing
    // refusal.
    QCOMPARE(ErrorOf(file), message);
}

// A whole, valid bitmap of 100000 x 1 pixels read from its file: the message names it.
void TestBitmapReader::namesTheFileOfABitmapLargerThanShown() {
    BitmapFile wide;
    wide.Width = 100000;
    // 300000 bytes is a multiple of four, so the single row needs no padding and the file is
    // complete. The refusal can come from its width alone.
    wide.Pixels = QByteArray(100000 * 3, '\x40');
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("wide.bmp"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(wide.Bytes()), wide.Bytes().size());
    file.close();
    // Both ways of reading a file must refuse it with the same message, including the one that
    // fits a picture to an area: shrinking does not excuse the size.
    for (const bool fitted : {false, true}) {
        try {
            fitted ? ReadBitmapFileFitted(path, PictureArea::Size)
                   : ReadBitmapFile(path, PictureArea::Size);
            QFAIL("the bitmap was read");
        } catch (const PlatformError &error) {
            QCOMPARE(error.Message(),
                     QStringLiteral("The still \"%1\" is 100000 x 1 pixels, larger than the "
                                    "program shows: at most %2 pixels a side")
                         .arg(path)
                         .arg(BitmapMaximumSide));
        }
    }
}

// The moc file included below belongs to the class declared above and has to come after it.
QTEST_MAIN(TestBitmapReader)
#include "test_bitmap_reader.moc"
