#pragma once

#include <QSize>

// How a still is fitted into an area: scaled down whole, proportions kept, at least one pixel
// each way. Stills that already fit are not fitted at all: they are shown as they are.

// Whether a still of paWhole fits paArea as it is.
inline bool FitsAsItIs(QSize paWhole, QSize paArea) {
    return paWhole.width() <= paArea.width() && paWhole.height() <= paArea.height();
}

// The size of a still of paWhole scaled to fit paBox with its proportions kept. Requires paBox
// non-empty.
inline QSize FittedSize(QSize paWhole, QSize paBox) {
    return paWhole.scaled(paBox, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}
