#include "BitmapReader.h"

#include "BitmapLayout.h"
#include "BitmapRows.h"
#include "BitmapRunLength.h"
#include "PlatformError.h"
#include "StillFile.h"

#include <algorithm>
#include <memory>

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

// How many bytes of rows one read brings: few enough that they are still in the processor's
// cache when they are decoded, enough that the reads cost little.
constexpr qsizetype RowReadBytes = 256 * 1024;

// The top rows are the file's first rows when it stores them top down, else its last.
qint64 FirstShownRow(const BitmapLayout &paLayout, QSize paShown) {
    return paLayout.TopDown ? 0 : paLayout.Height - paShown.height();
}

// Reads the rows and columns that paImage shows, a few rows at a time, and decodes them into it:
// the file's bytes pass through a small buffer instead of a copy of the whole file. Reads only
// the shown columns unless whole rows cost barely more. Throws "Bitmap image is not valid" when
// the file has been cut short since it was opened.
void ReadShownRows(StillFile &paFile, const BitmapLayout &paLayout, QImage &paImage) {
    const int rows = paImage.height();
    const int width = paImage.width();
    const qint64 start =
        paLayout.PixelOffset + FirstShownRow(paLayout, paImage.size()) * paLayout.RowStride;
    const qsizetype shownBytes = (qint64{width} * paLayout.BitsPerPixel + 7) / 8;
    const bool wholeRows = 2 * shownBytes >= paLayout.RowStride;
    const qsizetype rowBytes = wholeRows ? paLayout.RowStride : shownBytes;
    const int rowsPerRead =
        wholeRows ? static_cast<int>(std::max<qsizetype>(1, RowReadBytes / rowBytes)) : 1;
    const auto buffer = std::make_unique<char[]>(static_cast<std::size_t>(rowsPerRead * rowBytes));
    // The image's rows from the top down, a block of them per read; in a bottom-up file a block's
    // rows lie in the opposite order.
    for (int top = 0; top < rows; top += rowsPerRead) {
        const int count = std::min(rowsPerRead, rows - top);
        const int firstInFile = paLayout.TopDown ? top : rows - top - count;
        if (!paFile.ReadAt(start + firstInFile * paLayout.RowStride, count * rowBytes,
                           buffer.get())) {
            RejectBitmap();
        }
        for (int k = 0; k < count; ++k) {
            const int inBlock = paLayout.TopDown ? k : count - 1 - k;
            DecodePlainRow(reinterpret_cast<const unsigned char *>(buffer.get()) +
                               inBlock * rowBytes,
                           paLayout, width, reinterpret_cast<QRgb *>(paImage.scanLine(top + k)));
        }
    }
}

} // namespace

QImage ReadBitmapFile(const QString &paPath, QSize paArea) {
    Q_ASSERT(!paArea.isEmpty());
    StillFile file(paPath);
    // A valid bitmap may be shorter than the largest head.
    QByteArray head(std::min(BitmapHeadSize, file.Size()), Qt::Uninitialized);
    if (!file.ReadAt(0, head.size(), head.data())) {
        RejectBitmap();
    }
    const BitmapLayout layout = ReadBitmapLayout(head, file.Size());
    if (layout.Encoding != BitmapEncoding::Plain) {
        // Where a run-length row starts is known only once the rows before it are decoded.
        const QImage whole = DecodeBitmap(file.ReadAll());
        const QSize shown = ShownSize(whole.size(), paArea);
        return shown == whole.size() ? whole : whole.copy(QRect(QPoint(0, 0), shown));
    }
    QImage image = NewImage(ShownSize(QSize(layout.Width, layout.Height), paArea));
    ReadShownRows(file, layout, image);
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
