/*
 * Words the failures of reading a still and throws each as a PlatformError; no thrower here
 * returns to its caller. Callers decide that something failed, and nothing is checked again here.
 */
#include "StillFailure.h"

#include "FileNameBytes.h"
#include "PlatformError.h"

namespace {
// "The still" and its file in quotes, or "The still" alone for data from no file.
QString TheStill(const QString &paPath) {
    return paPath.isEmpty() ? QStringLiteral("The still")
                            : QStringLiteral("The still \"%1\"").arg(DisplayFileName(paPath));
}
} // namespace

void ThrowCannotOpen(const QString &paPath, const QString &paReason) {
    // Both values go in with one call, so a "%2" inside the file name stays as it is.
    throw PlatformError(
        QStringLiteral("Cannot open file \"%1\". %2").arg(DisplayFileName(paPath), paReason));
}

void ThrowNotRegular(const QString &paPath, RegularFile::Refusal paRefusal) {
    throw PlatformError(TheStill(paPath) + QStringLiteral(" cannot be shown: ") +
                        NotRegularText(paRefusal));
}

void RejectBitmap() {
    throw PlatformError(QStringLiteral("Bitmap image is not valid"));
}

void ThrowJpegError(int paCode, const QString &paText) {
    // The number goes in first: text inserted before it could bring a "%1" of its own.
    throw PlatformError(QStringLiteral("JPEG error #%1: %2").arg(paCode).arg(paText));
}

void ThrowTooLarge(const QString &paPath, qint64 paWidth, qint64 paHeight, qint64 paMaximumSide,
                   qint64 paMaximumPixels) {
    // The side limit is named first, even when the pixel limit is passed too. With 65500 a side
    // and 250'000'000 pixels allowed, 20000 x 15000 gives "250 megapixels".
    const QString limit = paWidth > paMaximumSide || paHeight > paMaximumSide
                              ? QStringLiteral("%1 pixels a side").arg(paMaximumSide)
                          : paMaximumPixels >= 1'000'000
                              ? QStringLiteral("%1 megapixels").arg(paMaximumPixels / 1'000'000)
                              : QStringLiteral("%1 pixels in all").arg(paMaximumPixels);
    throw PlatformError(TheStill(paPath) +
                        QStringLiteral(" is %1 x %2 pixels, larger than the program shows: at "
                                       "most %3")
                            .arg(paWidth)
                            .arg(paHeight)
                            .arg(limit));
}
