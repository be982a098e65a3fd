#include "ClipControl.h"

namespace {
QString Speed(double paRate) {
    if (paRate == 0.25)
        return QStringLiteral("\u00bc");
    if (paRate == 0.5)
        return QStringLiteral("\u00bd");
    return QString::number(paRate);
}

// Effects: ".48", the part of paMilliseconds' second in paDigits (2 or 3) digits, cut down as the
// seconds are, so that the caption never runs ahead of the frame shown.
QString FractionText(qint64 paMilliseconds, int paDigits) {
    const qint64 part = paMilliseconds % 1000 / (paDigits == 2 ? 10 : 1);
    return QStringLiteral(".%1").arg(part, paDigits, 10, QLatin1Char('0'));
}
} // namespace

QString ClipControl::ClockText(qint64 paMilliseconds) {
    const qint64 seconds = paMilliseconds / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString ClipControl::CaptionText(qint64 paPositionMs, qint64 paDurationMs, double paRate,
                                 bool paPaused, double paFrameRate) {
    QString position = ClockText(paPositionMs);
    if (paPaused)
        position += FractionText(paPositionMs, paFrameRate > HundredthsUpToFrameRate ? 3 : 2);
    return QStringLiteral("%1 / %2 \u00b7 %3\u00d7")
        .arg(position, ClockText(paDurationMs), Speed(paRate));
}
