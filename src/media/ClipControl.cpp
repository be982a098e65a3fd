#include "ClipControl.h"

namespace {
QString Clock(qint64 paMilliseconds) {
    const qint64 seconds = paMilliseconds / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString Speed(double paRate) {
    if (paRate == 0.25)
        return QStringLiteral("\u00bc");
    if (paRate == 0.5)
        return QStringLiteral("\u00bd");
    return QString::number(paRate);
}
} // namespace

QString ClipControl::CaptionText(qint64 paPositionMs, qint64 paDurationMs, double paRate) {
    return QStringLiteral("%1 / %2 \u00b7 %3\u00d7")
        .arg(Clock(paPositionMs), Clock(paDurationMs), Speed(paRate));
}
