#pragma once

#include <QImage>
#include <QRgb>
#include <QSize>

#include <cstdint>
#include <vector>

// Shrinks a picture fed to it one row at a time into a smaller RGB32 image: each target pixel is
// the rounded mean of the block of source pixels that falls on it, blocks cut at whole pixels.
// Holds one row of sums and the target, never the source.
class BoxReduction {
public:
    // Requires: paTarget non-empty and no larger than paSource either way. Throws
    // PlatformError("Bitmap image is not valid") when memory for the target runs out.
    BoxReduction(QSize paSource, QSize paTarget);

    // Requires: called once for each source row, from the top down; paRow holds the source's
    // width of pixels.
    void AddRow(const QRgb *paRow);

    // The target; complete once every source row has been added.
    const QImage &Image() const { return fImage; }

private:
    // Effects: writes the means of the sums into the target row and moves on to the next.
    void EmitRow();

    QSize fSource;
    QImage fImage;
    std::vector<int> fColumnEnds;     // the source column past each target column's block
    std::vector<std::uint32_t> fSums; // red, green, blue per target column, of the row's block
    int fRowsAdded = 0;
    int fRowsInBlock = 0;
    int fTargetRow = 0; // whose block the next source row lies in
};
