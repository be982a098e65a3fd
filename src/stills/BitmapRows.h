#pragma once

#include "BitmapLayout.h"

#include <QImage>

#include <vector>

// Decodes uncompressed pixel data (palette indexes, 24-bit colours or bit-field pixels) into
// paImage, which has QImage::Format_RGB32 and at most the layout's size: its row y from the
// bytes at paTopRow + y * paStride (a negative stride for rows stored from the bottom up), its
// columns from the start of each row. Every pixel of paImage is written.
void DecodePlainRows(const unsigned char *paTopRow, qsizetype paStride,
                     const BitmapLayout &paLayout, QImage &paImage);

// The same for one row: paWidth pixels from the bytes at paSource into paTarget.
void DecodePlainRow(const unsigned char *paSource, const BitmapLayout &paLayout, int paWidth,
                    QRgb *paTarget);

// The ways of widening a row of 24-bit pixels to RGB32, fastest first. All give the same pixels;
// the fastest this processor supports is used, and the others are there for processors without
// it.
enum class TrueColourWidening { Avx512, Avx2, Ssse3, Plain };

// Those this processor supports, fastest first; Plain is always last.
std::vector<TrueColourWidening> AvailableTrueColourWidenings();

// Decodes paWidth 24-bit pixels at paSource into paTarget, reading and writing no byte beyond
// them. Requires paWidening to be one of AvailableTrueColourWidenings().
void DecodeTrueColourRowWith(TrueColourWidening paWidening, const unsigned char *paSource,
                             int paWidth, QRgb *paTarget);
