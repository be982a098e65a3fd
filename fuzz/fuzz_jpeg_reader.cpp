// Feeds arbitrary bytes to the JPEG decoder as the still display uses it: it must either give
// the part of the still that an area shows or refuse the data with PlatformError, never crash,
// leak, read out of bounds or hang. Every pixel it gives must be written, and be the pixel a
// decode of the whole still has there; a still the whole decode refuses must be refused with the
// same message.

#include "JpegReader.h"
#include "PictureArea.h"
#include "PlatformError.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

// A few bytes can claim a still of up to 250 megapixels, whose whole decode (and, for a
// progressive still, whose coefficients) would take gigabytes and seconds under the sanitizers
// and stop the run on a timeout or the memory limit. Headers are still read for every input;
// larger stills are refused as the reader refuses any still over its limit.
constexpr qint64 PixelBudget = 4 * 1024 * 1024;

// Larger than any JPEG still can be.
const QSize Everything(65535, 65535);

// The picture area, and one so small and oddly sized that nearly every still is cut on both
// sides at no block boundary.
const QSize Areas[] = {PictureArea::Size, QSize(41, 29)};

struct Outcome {
    QImage Image;
    QString Error;
};

// The decoder is a system library built without coverage tracking, so the fuzzer sees none of
// its branches: an input that reaches a new kind of still or a new error would look like one it
// has. Each kind and each error number therefore gets a function of its own to call, whose
// coverage the fuzzer does see.
constexpr std::size_t Marks = 512;

// Written only so that every mark's function has a body of its own.
volatile std::size_t gLastMark = 0;

template <std::size_t N> void Reached() {
    gLastMark = N;
}

template <std::size_t... N> constexpr auto MarkTable(std::index_sequence<N...>) {
    return std::array<void (*)(), sizeof...(N)>{&Reached<N>...};
}

constexpr auto Mark = MarkTable(std::make_index_sequence<Marks>());

// The kind of still the markers before the first scan describe: the frame's coding process,
// its components and their sampling, and whether an Adobe marker names a colour transform.
std::size_t KindOfStill(const QByteArray &paData) {
    const auto byte = [&paData](qsizetype paAt) {
        return paAt < paData.size() ? static_cast<unsigned char>(paData[paAt]) : 0u;
    };
    std::size_t kind = 1;
    for (qsizetype at = 2; byte(at) == 0xFF && at + 4 <= paData.size();) {
        const unsigned marker = byte(at + 1);
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            kind = kind * 31 + (marker & 0x0F);
            const unsigned components = byte(at + 9);
            kind = kind * 31 + components;
            for (unsigned component = 0; component < components && component < 4; ++component)
                kind = kind * 31 + byte(at + 11 + 3 * component);
        } else if (marker == 0xEE) {
            kind = kind * 31 + 16 + byte(at + 15);
        } else if (marker == 0xDA) {
            break;
        }
        at += 2 + (byte(at + 2) << 8 | byte(at + 3));
    }
    return kind;
}

Outcome Decode(const QByteArray &paData, QSize paArea) {
    try {
        return {DecodeJpeg(paData, paArea, PixelBudget), {}};
    } catch (const PlatformError &error) {
        return {{}, error.Message()};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *paData, std::size_t paSize) {
    const QByteArray bytes(reinterpret_cast<const char *>(paData), static_cast<qsizetype>(paSize));
    const Outcome whole = Decode(bytes, Everything);
    Mark[KindOfStill(bytes) % (Marks / 2)]();
    if (!whole.Error.isEmpty()) {
        // "JPEG error #<n>: ..."
        const int number =
            whole.Error.section(QLatin1Char('#'), 1).section(QLatin1Char(':'), 0, 0).toInt();
        Mark[Marks / 2 + static_cast<std::size_t>(number) % (Marks / 2)]();
    }
    for (const QSize area : Areas) {
        const Outcome shown = Decode(bytes, area);
        if (shown.Error != whole.Error) {
            std::abort();
        }
        if (!shown.Error.isEmpty()) {
            continue;
        }
        // Run with ASAN_OPTIONS=max_malloc_fill_size=4294967295 so that AddressSanitizer fills
        // whole new images with 0xbe: a pixel left unwritten then shows as one that is not
        // opaque.
        const QImage &image = shown.Image;
        if (image.format() != QImage::Format_RGB32 ||
            image.size() != whole.Image.size().boundedTo(area)) {
            std::abort();
        }
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            const auto *wholeLine = reinterpret_cast<const QRgb *>(whole.Image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(line[x]) != 255 || line[x] != wholeLine[x]) {
                    std::abort();
                }
            }
        }
    }
    return 0;
}
