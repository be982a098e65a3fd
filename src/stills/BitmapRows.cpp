#include "BitmapRows.h"

#include <QtEndian>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstdint>

namespace {

void DecodeIndexedRow(const unsigned char *paSource, int paWidth, const BitmapLayout &paLayout,
                      QRgb *paTarget) {
    const int bits = paLayout.BitsPerPixel;
    const unsigned valueMask = (1u << bits) - 1;
    // The leftmost pixel sits in the highest bits of its byte.
    for (int x = 0; x < paWidth; ++x) {
        const int bitIndex = x * bits;
        const int shift = 8 - bits - bitIndex % 8;
        const unsigned index = (paSource[bitIndex / 8] >> shift) & valueMask;
        paTarget[x] = paLayout.Palette[index];
    }
}

// Blue, green, red in the file are the low three bytes of an RGB32 pixel. The scalar form loads
// four bytes per pixel, except for the row's last, whose fourth byte may lie past the data.
void DecodeTrueColourTail(const unsigned char *paSource, int paFrom, int paWidth, QRgb *paTarget) {
    for (int x = paFrom; x + 1 < paWidth; ++x)
        paTarget[x] = qFromLittleEndian<quint32>(paSource + 3 * x) | 0xff000000u;
    if (paFrom < paWidth) {
        const unsigned char *last = paSource + 3 * (paWidth - 1);
        paTarget[paWidth - 1] = qRgb(last[2], last[1], last[0]);
    }
}

#if defined(__x86_64__) || defined(__i386__)
// Four pixels per step with one byte shuffle; each 16-byte load stays within the row's pixels.
__attribute__((target("ssse3"))) void DecodeTrueColourRowSsse3(const unsigned char *paSource,
                                                               int paWidth, QRgb *paTarget) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    int x = 0;
    for (; x + 6 <= paWidth; x += 4) {
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i *>(paSource + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(paTarget + x),
                         _mm_or_si128(_mm_shuffle_epi8(source, spread), opaque));
    }
    DecodeTrueColourTail(paSource, x, paWidth, paTarget);
}

// Eight pixels per step: two overlapping 12-byte groups, one per 128-bit lane. Built for AVX2,
// where the SSSE3 form runs at half speed: its legacy encoding pays for the wide registers that
// the C library's own copies leave dirty.
__attribute__((target("avx2"))) void DecodeTrueColourRowAvx2(const unsigned char *paSource,
                                                             int paWidth, QRgb *paTarget) {
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0,
                                            1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    int x = 0;
    for (; x + 10 <= paWidth; x += 8) {
        const unsigned char *group = paSource + 3 * x;
        const __m256i source = _mm256_loadu2_m128i(reinterpret_cast<const __m128i *>(group + 12),
                                                   reinterpret_cast<const __m128i *>(group));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(paTarget + x),
                            _mm256_or_si256(_mm256_shuffle_epi8(source, spread), opaque));
    }
    DecodeTrueColourTail(paSource, x, paWidth, paTarget);
}

// Up to sixteen pixels from paSource to paTarget with one byte permutation; the masked load and
// store touch exactly their bytes.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) inline void
WidenUpToSixteen(const unsigned char *paSource, int paPixels, QRgb *paTarget) {
    alignas(64) static const unsigned char order[64] = {
        0,  1,  2,  0,  3,  4,  5,  0,  6,  7,  8,  0,  9,  10, 11, 0,  12, 13, 14, 0,  15, 16,
        17, 0,  18, 19, 20, 0,  21, 22, 23, 0,  24, 25, 26, 0,  27, 28, 29, 0,  30, 31, 32, 0,
        33, 34, 35, 0,  36, 37, 38, 0,  39, 40, 41, 0,  42, 43, 44, 0,  45, 46, 47, 0};
    const __mmask64 colours = 0x7777777777777777ULL;
    const __mmask64 load = ~0ULL >> (64 - 3 * paPixels);
    const auto store = static_cast<__mmask16>((1u << paPixels) - 1);
    const __m512i source = _mm512_maskz_loadu_epi8(load, paSource);
    _mm512_mask_storeu_epi32(
        paTarget, store,
        _mm512_mask_permutexvar_epi8(_mm512_set1_epi32(static_cast<int>(0xff000000u)), colours,
                                     _mm512_load_si512(order), source));
}

// Whole aligned cache lines after a first shorter step; the ends of the row need no scalar path.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void
DecodeTrueColourRowAvx512(const unsigned char *paSource, int paWidth, QRgb *paTarget) {
    const auto misalignment = static_cast<int>(reinterpret_cast<std::uintptr_t>(paTarget) & 63);
    int x = std::min(paWidth, (64 - misalignment) % 64 / 4);
    if (x > 0) {
        WidenUpToSixteen(paSource, x, paTarget);
    }
    for (; x + 16 <= paWidth; x += 16) {
        WidenUpToSixteen(paSource + 3 * x, 16, paTarget + x);
    }
    if (x < paWidth) {
        WidenUpToSixteen(paSource + 3 * x, paWidth - x, paTarget + x);
    }
}
#endif

bool Supports(TrueColourWidening paWidening) {
#if defined(__x86_64__) || defined(__i386__)
    // Asked while static objects are made, possibly before the compiler's own detection ran.
    __builtin_cpu_init();
    switch (paWidening) {
    case TrueColourWidening::Avx512:
        return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
    case TrueColourWidening::Avx2:
        return __builtin_cpu_supports("avx2");
    case TrueColourWidening::Ssse3:
        return __builtin_cpu_supports("ssse3");
    case TrueColourWidening::Plain:
        return true;
    }
    return false;
#else
    return paWidening == TrueColourWidening::Plain;
#endif
}

// Chosen once; AvailableTrueColourWidenings is defined further down.
const TrueColourWidening FastestWidening = AvailableTrueColourWidenings().front();

QRgb FromBitFields(std::uint32_t paPixel, const BitmapLayout &paLayout) {
    return qRgb(paLayout.Red.Scale(paPixel), paLayout.Green.Scale(paPixel),
                paLayout.Blue.Scale(paPixel));
}

void DecodeBitFieldRow16(const unsigned char *paSource, int paWidth, const BitmapLayout &paLayout,
                         QRgb *paTarget) {
    for (int x = 0; x < paWidth; ++x) {
        const unsigned char *pixel = paSource + 2 * x;
        const std::uint32_t value = pixel[0] | static_cast<std::uint32_t>(pixel[1]) << 8;
        paTarget[x] = FromBitFields(value, paLayout);
    }
}

void DecodeBitFieldRow32(const unsigned char *paSource, int paWidth, const BitmapLayout &paLayout,
                         QRgb *paTarget) {
    for (int x = 0; x < paWidth; ++x) {
        const unsigned char *pixel = paSource + 4 * x;
        const std::uint32_t value = pixel[0] | static_cast<std::uint32_t>(pixel[1]) << 8 |
                                    static_cast<std::uint32_t>(pixel[2]) << 16 |
                                    static_cast<std::uint32_t>(pixel[3]) << 24;
        paTarget[x] = FromBitFields(value, paLayout);
    }
}

} // namespace

void DecodePlainRow(const unsigned char *paSource, const BitmapLayout &paLayout, int paWidth,
                    QRgb *paTarget) {
    switch (paLayout.BitsPerPixel) {
    case 16:
        DecodeBitFieldRow16(paSource, paWidth, paLayout, paTarget);
        break;
    case 24:
        DecodeTrueColourRowWith(FastestWidening, paSource, paWidth, paTarget);
        break;
    case 32:
        DecodeBitFieldRow32(paSource, paWidth, paLayout, paTarget);
        break;
    default:
        DecodeIndexedRow(paSource, paWidth, paLayout, paTarget);
        break;
    }
}

void DecodePlainRows(const unsigned char *paTopRow, qsizetype paStride,
                     const BitmapLayout &paLayout, QImage &paImage) {
    const int width = paImage.width();
    const int height = paImage.height();
    // The row that lies last in memory first: it is the one read last, still in the processor's
    // cache.
    for (int step = 0; step < height; ++step) {
        const int y = paStride > 0 ? height - 1 - step : step;
        DecodePlainRow(paTopRow + y * paStride, paLayout, width,
                       reinterpret_cast<QRgb *>(paImage.scanLine(y)));
    }
}

std::vector<TrueColourWidening> AvailableTrueColourWidenings() {
    std::vector<TrueColourWidening> available;
    for (const TrueColourWidening widening :
         {TrueColourWidening::Avx512, TrueColourWidening::Avx2, TrueColourWidening::Ssse3,
          TrueColourWidening::Plain}) {
        if (Supports(widening)) {
            available.push_back(widening);
        }
    }
    return available;
}

void DecodeTrueColourRowWith(TrueColourWidening paWidening, const unsigned char *paSource,
                             int paWidth, QRgb *paTarget) {
    switch (paWidening) {
#if defined(__x86_64__) || defined(__i386__)
    case TrueColourWidening::Avx512:
        DecodeTrueColourRowAvx512(paSource, paWidth, paTarget);
        return;
    case TrueColourWidening::Avx2:
        DecodeTrueColourRowAvx2(paSource, paWidth, paTarget);
        return;
    case TrueColourWidening::Ssse3:
        DecodeTrueColourRowSsse3(paSource, paWidth, paTarget);
        return;
#endif
    default:
        DecodeTrueColourTail(paSource, 0, paWidth, paTarget);
        return;
    }
}
