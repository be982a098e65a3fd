#pragma once

#include "PictureArea.h"

#include <QByteArray>
#include <QColor>
#include <QImage>

// Effects: paImage encoded as paFormat ("JPEG" at quality 90, "BMP"); throws std::runtime_error
// when it cannot be encoded.
QByteArray EncodedImage(const QImage &paImage, const char *paFormat);

// Effects: a still of paSize in the one colour paColour, encoded as paFormat.
QByteArray EncodedStill(const QColor &paColour, const char *paFormat = "JPEG",
                        QSize paSize = PictureArea::Size);
