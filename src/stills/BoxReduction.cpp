/*
 * Averages blocks of source pixels while rows arrive. The constructor fixes the column boundaries
 * once; AddRow then adds a row's channels to per-column sums, and the row that completes a block
 * makes EmitRow turn them into one target row. The row counters are never rewound, so one object
 * serves one picture.
 */
#include "BoxReduction.h"

#include "BitmapLayout.h"

namespace {
// Where the block of target index paIndex ends in the source: blocks of paSource / paTarget
// pixels, rounded down, so that every source pixel falls in exactly one.
int BlockEnd(int paIndex, int paSource, int paTarget) {
    // Ten pixels into four end at 2, 5, 7 and 10; the product is 64-bit because it can exceed an
    // int.
    return static_cast<int>(qint64{paIndex + 1} * paSource / paTarget);
}
} // namespace

BoxReduction::BoxReduction(QSize paSource, QSize paTarget)
    : fSource(paSource), fImage(paTarget, QImage::Format_RGB32),
      fSums(static_cast<std::size_t>(paTarget.width()) * 3, 0) {
    Q_ASSERT(!paTarget.isEmpty() && paTarget.width() <= paSource.width() &&
             paTarget.height() <= paSource.height());
    if (fImage.isNull())
        RejectBitmap();
    fColumnEnds.reserve(static_cast<std::size_t>(paTarget.width()));
    for (int x = 0; x < paTarget.width(); ++x)
        fColumnEnds.push_back(BlockEnd(x, paSource.width(), paTarget.width()));
}

void BoxReduction::AddRow(const QRgb *paRow) {
    std::uint32_t *sums = fSums.data();
    int from = 0;
    for (const int end : fColumnEnds) {
        std::uint32_t red = 0;
        std::uint32_t green = 0;
        std::uint32_t blue = 0;
        for (int x = from; x < end; ++x) {
            const QRgb pixel = paRow[x];
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
        }
        sums[0] += red;
        sums[1] += green;
        sums[2] += blue;
        sums += 3;
        from = end;
    }
    ++fRowsInBlock;
    ++fRowsAdded;
    // The target is no taller than the source, so a block has at least one row and one row
    // completes at most one block.
    if (fRowsAdded == BlockEnd(fTargetRow, fSource.height(), fImage.height()))
        EmitRow();
}

void BoxReduction::EmitRow() {
    auto *line = reinterpret_cast<QRgb *>(fImage.scanLine(fTargetRow++));
    std::uint32_t *sums = fSums.data();
    int from = 0;
    for (int x = 0; x < fImage.width(); ++x, sums += 3) {
        const int end = fColumnEnds[static_cast<std::size_t>(x)];
        // Never zero, as blocks are at least one pixel each way; block sizes vary, so it is
        // counted per column.
        const auto pixels = static_cast<std::uint32_t>((end - from) * fRowsInBlock);
        const auto mean = [pixels](std::uint32_t paSum) {
            // Adding half the divisor rounds to nearest: a sum of 7 over 4 pixels gives 2.
            return static_cast<int>((paSum + pixels / 2) / pixels);
        };
        line[x] = qRgb(mean(sums[0]), mean(sums[1]), mean(sums[2]));
        sums[0] = sums[1] = sums[2] = 0;
        from = end;
    }
    fRowsInBlock = 0;
}
