/*
 * Compares the channels separately, limits included: with a tolerance of 6, red 100 matches 106
 * but not 107.
 */
#include "Pixels.h"

#include <QtGlobal>

bool ChannelsMatch(QRgb paActual, QRgb paExpected, int paTolerance) {
    return qAbs(qRed(paActual) - qRed(paExpected)) <= paTolerance &&
           qAbs(qGreen(paActual) - qGreen(paExpected)) <= paTolerance &&
           qAbs(qBlue(paActual) - qBlue(paExpected)) <= paTolerance;
}
