#include "BitmapReader.h"

#include "BitmapLayout.h"
#include "BitmapRows.h"
#include "BitmapRunLength.h"
#include "PlatformError.h"
#include "StillFile.h"

#include <algorithm>

namespace {

QImage NewImage(QSize paSize) {
    QImage image(paSize, QImage::Format_RGB32);
    // The dimensions passed the limits, but memory can still run out.
    if (image.isNull()) {
        RejectBitmap();
    }
    return image;
}

QSize ShownSize(QSize paSize, QSize paArea) {
    return paSize.boundedTo(paArea);
}

// Where the top row of uncompressed pixel data is, and the step from a row to the one below.
struct PixelRows {
    const unsigned char *Top;
    qsizetype Downward;
};

// Rows that follow each other paStride apart from paFirst in the file's order: a bottom-up file
// stores the top row last.
PixelRows InFileOrder(const char *paFirst, qsizetype paStride, int paRows, bool paTopDown) {
    const auto *first = reinterpret_cast<const unsigned char *>(paFirst);
    if (paTopDown) {
        return {first, paStride};
    }
    return {first + (paRows - 1) * paStride, -paStride};
}

// The bytes of the shown rows in the file's order: the first at First, each Stride bytes after
// the one before, all held by Bytes.
struct RowBlock {
    QByteArray Bytes;
    const char *First = nullptr;
    qsizetype Stride = 0;
};

// The top rows are the file's first rows when it stores them top down, else its last.
qint64 FirstShownRow(const BitmapLayout &paLayout, QSize paShown) {
    return paLayout.TopDown ? 0 : paLayout.Height - paShown.height();
}

// The shown rows within a whole file in memory.
RowBlock ShownRowsIn(const QByteArray &paData, const BitmapLayout &paLayout, QSize paShown) {
    RowBlock block{paData, nullptr, paLayout.RowStride};
    block.First = block.Bytes.constData() + paLayout.PixelOffset +
                  FirstShownRow(paLayout, paShown) * paLayout.RowStride;
    return block;
}

// Reads the bytes of the shown rows and columns, and of no others unless whole rows cost barely
// more. Throws "Bitmap image is not valid" when the file has been cut short since it was
// opened.
RowBlock ReadShownRows(StillFile &paFile, const BitmapLayout &paLayout, QSize paShown) {
    const int rows = paShown.height();
    const qint64 start =
        paLayout.PixelOffset + FirstShownRow(paLayout, paShown) * paLayout.RowStride;
    const qsizetype shownBytes = (qint64{paShown.width()} * paLayout.BitsPerPixel + 7) / 8;
    RowBlock block;
    if (2 * shownBytes >= paLayout.RowStride) {
        block.Stride = paLayout.RowStride;
        block.Bytes = QByteArray(block.Stride * rows, Qt::Uninitialized);
        if (!paFile.ReadAt(start, block.Bytes.size(), block.Bytes.data())) {
            RejectBitmap();
        }
    } else {
        block.Stride = shownBytes;
        block.Bytes = QByteArray(block.Stride * rows, Qt::Uninitialized);
        for (int row = 0; row < rows; ++row) {
            if (!paFile.ReadAt(start + row * paLayout.RowStride, shownBytes,
                               block.Bytes.data() + row * shownBytes)) {
                RejectBitmap();
            }
        }
    }
    block.First = block.Bytes.constData();
    return block;
}

} // namespace

QImage ReadBitmapFile(const QString &paPath, QSize paArea) {
    Q_ASSERT(!paArea.isEmpty());
    StillFile file(paPath);
    // A file no larger than an uncompressed 32-bit still of the area's size holds little that the
    // area does not show: one read of all of it costs less than reading its parts.
    const bool readWhole =
        file.Size() <= BitmapHeadSize + qint64{4} * paArea.width() * paArea.height();
    QByteArray data;
    BitmapLayout layout;
    if (readWhole) {
        data = file.ReadAll();
        layout = ReadBitmapLayout(data);
    } else {
        data = QByteArray(BitmapHeadSize, Qt::Uninitialized);
        if (!file.ReadAt(0, data.size(), data.data())) {
            RejectBitmap();
        }
        layout = ReadBitmapLayout(data, file.Size());
    }
    if (layout.Encoding != BitmapEncoding::Plain) {
        // Where a run-length row starts is known only once the rows before it are decoded.
        const QImage whole = DecodeBitmap(readWhole ? data : file.ReadAll());
        const QSize shown = ShownSize(whole.size(), paArea);
        return shown == whole.size() ? whole : whole.copy(QRect(QPoint(0, 0), shown));
    }
    const QSize shown = ShownSize(QSize(layout.Width, layout.Height), paArea);
    const RowBlock rows =
        readWhole ? ShownRowsIn(data, layout, shown) : ReadShownRows(file, layout, shown);
    QImage image = NewImage(shown);
    const PixelRows top = InFileOrder(rows.First, rows.Stride, shown.height(), layout.TopDown);
    DecodePlainRows(top.Top, top.Downward, layout, image);
    return image;
}

QImage DecodeBitmap(const QByteArray &paData) {
    const BitmapLayout layout = ReadBitmapLayout(paData);
    QImage image = NewImage(QSize(layout.Width, layout.Height));
    if (layout.Encoding == BitmapEncoding::Plain) {
        const PixelRows top = InFileOrder(paData.constData() + layout.PixelOffset, layout.RowStride,
                                          layout.Height, layout.TopDown);
        DecodePlainRows(top.Top, top.Downward, layout, image);
    } else {
        DecodeRunLength(paData, layout, image);
    }
    return image;
}
