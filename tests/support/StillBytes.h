#pragma once

#include "JpegWriter.h"
#include "PictureArea.h"

#include <QByteArray>
#include <QColor>
#include <QImage>

#include <array>

// Effects: paImage encoded as a JPEG file by paEncoding, through the one JPEG writer; throws
// std::runtime_error when it cannot be encoded.
QByteArray EncodedJpeg(const QImage &paImage, const JpegEncoding &paEncoding = {});

// Effects: paImage encoded as paFormat ("JPEG" as EncodedJpeg's default, "BMP"); throws
// std::runtime_error when it cannot be encoded.
QByteArray EncodedImage(const QImage &paImage, const char *paFormat);

// Effects: a still of paSize in the one colour paColour, encoded as paFormat.
QByteArray EncodedStill(const QColor &paColour, const char *paFormat = "JPEG",
                        QSize paSize = PictureArea::Size);

// The colours of QuadrantPicture's quadrants: top left, top right, bottom left, bottom right.
inline const std::array<QColor, 4> QuadrantColours = {QColor(220, 30, 30), QColor(30, 200, 40),
                                                      QColor(30, 60, 220), QColor(240, 220, 20)};

// Effects: a picture of paSize in four quadrants of QuadrantColours, split at half its width and
// half its height (rounded down).
QImage QuadrantPicture(QSize paSize);
