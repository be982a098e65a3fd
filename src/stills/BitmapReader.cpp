#include "BitmapReader.h"

#include "BitmapLayout.h"
#include "BitmapRows.h"
#include "BitmapRunLength.h"
#include "BoxReduction.h"
#include "FittedSize.h"
#include "StillFile.h"

#include <algorithm>
#include <memory>
#include <vector>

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

// Reads the top left part of the file's rows that paShown covers, a few rows at a time, and
// hands each row to paRow(y, bytes) from the top down: the file's bytes pass through a small buffer
// instead of a copy of the whole file. Reads only those columns unless whole rows cost barely more.
// Throws "Bitmap image is not valid" when the file has been cut short since it was opened.
template <typename RowHandler>
void ReadRows(StillFile &paFile, const BitmapLayout &paLayout, QSize paShown,
              const RowHandler &paRow) {
    const int rows = paShown.height();
    const qint64 start =
        paLayout.PixelOffset + FirstShownRow(paLayout, paShown) * paLayout.RowStride;
    const qsizetype shownBytes = (qint64{paShown.width()} * paLayout.BitsPerPixel + 7) / 8;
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
            paRow(top + k,
                  reinterpret_cast<const unsigned char *>(buffer.get()) + inBlock * rowBytes);
        }
    }
}

// The layout of the open bitmap paFile, from its head.
BitmapLayout ReadLayout(StillFile &paFile) {
    // A valid bitmap may be shorter than the largest head.
    QByteArray head(std::min(BitmapHeadSize, paFile.Size()), Qt::Uninitialized);
    if (!paFile.ReadAt(0, head.size(), head.data())) {
        RejectBitmap();
    }
    return ReadBitmapLayout(head, paFile.Size(), paFile.Path());
}

// The part of the open bitmap paFile that paArea shows, at 1:1.
QImage ReadCut(StillFile &paFile, const BitmapLayout &paLayout, QSize paArea) {
    if (paLayout.Encoding != BitmapEncoding::Plain) {
        // Where a run-length row starts is known only once the rows before it are decoded.
        const QImage whole = DecodeBitmap(paFile.ReadAll());
        const QSize shown = ShownSize(whole.size(), paArea);
        return shown == whole.size() ? whole : whole.copy(QRect(QPoint(0, 0), shown));
    }
    QImage image = NewImage(ShownSize(QSize(paLayout.Width, paLayout.Height), paArea));
    ReadRows(paFile, paLayout, image.size(), [&](int paY, const unsigned char *paBytes) {
        DecodePlainRow(paBytes, paLayout, image.width(),
                       reinterpret_cast<QRgb *>(image.scanLine(paY)));
    });
    return image;
}

// The whole of the open bitmap paFile reduced to paFitted, its rows averaged as they are read.
QImage ReadReduced(StillFile &paFile, const BitmapLayout &paLayout, QSize paFitted) {
    const QSize whole(paLayout.Width, paLayout.Height);
    BoxReduction reduction(whole, paFitted);
    if (paLayout.Encoding != BitmapEncoding::Plain) {
        // Run-length rows are decoded whole, as the natural read decodes them.
        const QImage decoded = DecodeBitmap(paFile.ReadAll());
        for (int y = 0; y < decoded.height(); ++y)
            reduction.AddRow(reinterpret_cast<const QRgb *>(decoded.constScanLine(y)));
        return reduction.Image();
    }
    std::vector<QRgb> row(static_cast<std::size_t>(whole.width()));
    ReadRows(paFile, paLayout, whole, [&](int, const unsigned char *paBytes) {
        DecodePlainRow(paBytes, paLayout, whole.width(), row.data());
        reduction.AddRow(row.data());
    });
    return reduction.Image();
}

} // namespace

QImage ReadBitmapFile(const QString &paPath, QSize paArea, QSize *paWholeSize) {
    Q_ASSERT(!paArea.isEmpty());
    StillFile file(paPath);
    const BitmapLayout layout = ReadLayout(file);
    if (paWholeSize != nullptr)
        *paWholeSize = QSize(layout.Width, layout.Height);
    return ReadCut(file, layout, paArea);
}

QImage ReadBitmapFileFitted(const QString &paPath, QSize paArea, QSize *paWholeSize) {
    Q_ASSERT(!paArea.isEmpty());
    StillFile file(paPath);
    const BitmapLayout layout = ReadLayout(file);
    const QSize whole(layout.Width, layout.Height);
    if (paWholeSize != nullptr)
        *paWholeSize = whole;
    // A bitmap that fits is never enlarged: it comes out as the natural read shows it.
    if (FitsAsItIs(whole, paArea))
        return ReadCut(file, layout, paArea);
    return ReadReduced(file, layout, FittedSize(whole, paArea));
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
