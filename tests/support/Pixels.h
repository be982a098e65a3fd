#pragma once

#include <QColor>
#include <QRgb>

// True when each colour channel of paActual is within paTolerance of paExpected's; alpha is not
// compared.
bool ChannelsMatch(QRgb paActual, QRgb paExpected, int paTolerance);

inline bool SameColour(QRgb paPixel, const QColor &paColour, int paTolerance = 6) {
    return ChannelsMatch(paPixel, paColour.rgb(), paTolerance);
}
