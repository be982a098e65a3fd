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

// The bytes of the shown rows, in the file's order, and their distance.
struct RowBlock {
    QByteArray Bytes;
    qsizetype Stride = 0;
};

// Reads the bytes of the shown rows and columns, and of no others unless whole rows cost barely
// more. Throws "Bitmap image is not valid" when the file has been cut short since it was
// opened.
RowBlock ReadShownRows(StillFile &paFile, const BitmapLayout &paLayout, QSize paShown) {
    const int rows = paShown.height();
    // The top rows are the file's first rows when it stores them top down, else its last.
    const qint64 firstRow = paLayout.TopDown ? 0 : paLayout.Height - rows;
    const qint64 start = paLayout.PixelOffset + firstRow * paLayout.RowStride;
    const qsizetype shownBytes = (qint64{paShown.width()} * paLayout.BitsPerPixel + 7) / 8;
    RowBlock block;
    if (2 * shownBytes >= paLayout.RowStride) {
        block.Stride = paLayout.RowStride;
        block.Bytes = QByteArray(block.Stride * rows, Qt::Uninitialized);
        if (!paFile.ReadAt(start, block.Bytes.size(), block.Bytes.data())) {
            RejectBitmap();
        }
        return block;
    }
    block.Stride = shownBytes;
    block.Bytes = QByteArray(block.Stride * rows, Qt::Uninitialized);
    for (int row = 0; row < rows; ++row) {
        if (!paFile.ReadAt(start + row * paLayout.RowStride, shownBytes,
                           block.Bytes.data() + row * shownBytes)) {
            RejectBitmap();
        }
    }
    return block;
}

} // namespace

QImage ReadBitmapFile(const QString &paPath, QSize paArea) {
    QImage image;
    ReadBitmapFileInto(paPath, paArea, image);
    return image;
}

void ReadBitmapFileInto(const QString &paPath, QSize paArea, QImage &paTarget) {
    Q_ASSERT(!paArea.isEmpty());
    StillFile file(paPath);
    const qint64 size = file.Size();
    QByteArray head(std::min<qint64>(size, BitmapHeadSize), Qt::Uninitialized);
    if (!file.ReadAt(0, head.size(), head.data())) {
        RejectBitmap();
    }
    const BitmapLayout layout = ReadBitmapLayout(head, size);
    if (layout.Encoding != BitmapEncoding::Plain) {
        // Where a run-length row starts is known only once the rows before it are decoded.
        const QImage whole = DecodeBitmap(file.ReadAll());
        const QSize shown = ShownSize(whole.size(), paArea);
        paTarget = shown == whole.size() ? whole : whole.copy(QRect(QPoint(0, 0), shown));
        return;
    }
    const QSize shown = ShownSize(QSize(layout.Width, layout.Height), paArea);
    const RowBlock rows = ReadShownRows(file, layout, shown);
    // The rows are all in memory, so decoding cannot fail halfway and leave the target half old,
    // half new.
    if (!paTarget.isDetached() || paTarget.format() != QImage::Format_RGB32 ||
        paTarget.size() != shown) {
        paTarget = NewImage(shown);
    }
    const PixelRows top =
        InFileOrder(rows.Bytes.constData(), rows.Stride, shown.height(), layout.TopDown);
    DecodePlainRows(top.Top, top.Downward, layout, paTarget);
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
