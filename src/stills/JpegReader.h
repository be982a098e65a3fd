#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <atomic>

// JPEG stills, decoded at scale 1:1 into images of QImage::Format_RGB32; only the top-left part
// that an area can show is decoded, of a Huffman-coded progressive still each scan only as far
// down as that part needs. The image has the still's own size cut to the area, and its pixels
// are those a decode of the whole still has there. Colour, greyscale, CMYK and YCCK stills;
// baseline, progressive and arithmetic-coded. An Exif orientation is not applied.
// Warnings are ignored: damaged or short data is shown as far as it decodes, the decoder
// filling the rest. A still that does not decode throws PlatformError("JPEG error #<n>: <text>"),
// n being the decoder's message number and the text its message; one past JpegMaximumSide or
// the pixels allowed is "larger than the program shows", named where its file is known
// (StillFailure.h).
//
// The readers that take paAbandoned stop decoding soon after it turns true, before the next row,
// and throw PlatformError("The still was no longer wanted"); it must outlive the call.

// Stills of more pixels than this are refused before anything is allocated for them.
constexpr qint64 JpegMaximumPixels = 250'000'000;

// Reads the whole file once, then decodes the part of it that paArea shows; the whole still's
// size goes to *paWholeSize where that is given. Requires paArea to be non-empty. Throws
// PlatformError("Cannot open file \"<path>\". <system reason>") when the file cannot be read, or
// a "JPEG error" as DecodeJpeg does.
QImage ReadJpegFile(const QString &paPath, QSize paArea, QSize *paWholeSize = nullptr,
                    const std::atomic<bool> *paAbandoned = nullptr);

// Decodes the part of the JPEG data that paArea shows. Requires paArea to be non-empty. Stills of
// more than paMaximumPixels are refused as too large.
QImage DecodeJpeg(const QByteArray &paData, QSize paArea,
                  qint64 paMaximumPixels = JpegMaximumPixels);

// The whole still scaled to fit paBox with its proportions kept, at least one pixel each way: the
// decoder scales by the smallest of its factors 1/8 .. 8/8 that still gives at least the fitted
// size, and a smooth scaling takes it the rest of the way (none when the factor hits it exactly,
// as a quarter does for 720 x 576 into 180 x 144). Requires paBox non-empty; throws as DecodeJpeg.
QImage DecodeJpegToFit(const QByteArray &paData, QSize paBox,
                       qint64 paMaximumPixels = JpegMaximumPixels);

// A still that fits paArea as ReadJpegFile reads it, pixel for pixel; a larger one whole, scaled
// down as DecodeJpegToFit scales it to fit paArea (FittedSize.h). The whole still's size goes to
// *paWholeSize where that is given. Requires paArea non-empty; throws as ReadJpegFile does.
QImage ReadJpegFileFitted(const QString &paPath, QSize paArea, QSize *paWholeSize = nullptr,
                          const std::atomic<bool> *paAbandoned = nullptr);

// The same for JPEG data in memory, read from paPath where given, which a failure names; throws
// as DecodeJpeg does.
QImage DecodeJpegFitted(const QByteArray &paData, QSize paArea, QSize *paWholeSize = nullptr,
                        const std::atomic<bool> *paAbandoned = nullptr,
                        const QString &paPath = QString());

// The part paPart of the still at its own size, cut to the still; null when nothing is left. Only
// the rows down to the part's foot are decoded, and of those only the part's columns are turned
// into pixels, so a part near the top of a large still costs a fraction of the whole. The whole
// still's size goes to *paWholeSize where that is given. Requires paPart non-empty; throws as
// ReadJpegFile does.
QImage ReadJpegFilePart(const QString &paPath, QRect paPart, QSize *paWholeSize = nullptr,
                        const std::atomic<bool> *paAbandoned = nullptr);

// The same for JPEG data in memory, read from paPath where given, which a failure names; throws
// as DecodeJpeg does.
QImage DecodeJpegPart(const QByteArray &paData, QRect paPart, QSize *paWholeSize = nullptr,
                      const std::atomic<bool> *paAbandoned = nullptr,
                      const QString &paPath = QString());
