#pragma once

#include "RegularFile.h"

#include <QString>
#include <QtGlobal>

// Every failure of reading a still is worded here and thrown as PlatformError, whose message the
// window shows as it is. A still is named wherever its reader knows the file.

// The largest bitmap the program shows: larger ones are refused before anything is allocated.
constexpr qint64 BitmapMaximumSide = 30000;
constexpr qint64 BitmapMaximumPixels = 256LL * 1024 * 1024;
// The largest side of a JPEG still: the decoder's own limit.
constexpr qint64 JpegMaximumSide = 65500;

// Throws "Cannot open file \"<path>\". <reason>", as Qt's own reader says it.
[[noreturn]] void ThrowCannotOpen(const QString &paPath, const QString &paReason);
// Requires: paRefusal is neither None nor CannotOpen. Throws "The still \"<path>\" cannot be
// shown: it is a named pipe, not a regular file" and the like.
[[noreturn]] void ThrowNotRegular(const QString &paPath, RegularFile::Refusal paRefusal);
// Throws "Bitmap image is not valid": the file is not a bitmap this reader accepts.
[[noreturn]] void RejectBitmap();
// Throws "JPEG error #<n>: <text>", the decoder's message number and text.
[[noreturn]] void ThrowJpegError(int paCode, const QString &paText);
// Throws "The still \"<path>\" is <w> x <h> pixels, larger than the program shows: at most <n>
// pixels a side" (or "<n> megapixels", rounded down, when the sides pass and the pixels do not);
// without the path when paPath is empty.
[[noreturn]] void ThrowTooLarge(const QString &paPath, qint64 paWidth, qint64 paHeight,
                                qint64 paMaximumSide, qint64 paMaximumPixels);
