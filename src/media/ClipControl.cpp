#include "ClipControl.h"

#include <algorithm>
#include <cmath>

namespace {
QString Speed(double paRate) {
    if (paRate == 0.25)
        return QStringLiteral("\u00bc");
    if (paRate == 0.5)
        return QStringLiteral("\u00bd");
    return QString::number(paRate);
}

// The frame within its second: a frame's time is rounded to milliseconds, which rounding to the
// nearest frame undoes at any rate below five hundred frames a second.
int FrameInSecond(qint64 paMilliseconds, double paFrameRate) {
    const auto frame =
        static_cast<int>(std::lround(double(paMilliseconds % 1000) * paFrameRate / 1000));
    return std::clamp(frame, 0, static_cast<int>(std::ceil(paFrameRate)) - 1);
}
} // namespace

QString ClipControl::ClockText(qint64 paMilliseconds) {
    const qint64 seconds = paMilliseconds / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString ClipControl::CaptionText(qint64 paPositionMs, qint64 paDurationMs, double paRate,
                                 double paFrameRate) {
    QString position = ClockText(paPositionMs);
    if (paFrameRate > 0)
        position += QStringLiteral(".%1").arg(FrameInSecond(paPositionMs, paFrameRate), 2, 10,
                                              QLatin1Char('0'));
    return QStringLiteral("%1 / %2 \u00b7 %3\u00d7")
        .arg(position, ClockText(paDurationMs), Speed(paRate));
}
