// Feeds arbitrary bytes to the BMP decoder: it must either give an image or refuse the data
// with PlatformError, never crash, read out of bounds or hang. The same bytes read as a file for
// the picture area must give that image cut to the area, or the same refusal.

#include "BitmapLayout.h"
#include "BitmapReader.h"
#include "InputFile.h"
#include "PictureArea.h"
#include "PlatformError.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Images up to the reader's own limit (256 megapixels) are valid, and a few bytes of run-length
// data can ask for one; allocating and filling a gigabyte under the sanitizers takes seconds,
// which would stop the run on a timeout. The header is still parsed for every input; only the
// pixels of larger images are left undecoded.
constexpr std::int64_t PixelBudget = 4 * 1024 * 1024;

// The picture area, and one so small that nearly every file's rows are read in parts.
const QSize Areas[] = {PictureArea::Size, QSize(41, 29)};

// The name of a file that holds paBytes.
const QString &AsFile(const QByteArray &paBytes) {
    static InputFile sFile("still.bmp");
    return sFile.Hold(paBytes);
}

// True when the input as a file, read for each area, gives paImage cut to the area.
bool ShownPartsMatch(const QByteArray &paBytes, const QImage &paImage) {
    const QString &path = AsFile(paBytes);
    for (const QSize area : Areas) {
        try {
            if (ReadBitmapFile(path, area) !=
                paImage.copy(QRect(QPoint(0, 0), paImage.size().boundedTo(area)))) {
                return false;
            }
        } catch (const PlatformError &) {
            return false;
        }
    }
    return true;
}

// True when the input as a file is refused for each area.
bool RefusedAsFile(const QByteArray &paBytes) {
    const QString &path = AsFile(paBytes);
    for (const QSize area : Areas) {
        try {
            ReadBitmapFile(path, area);
            return false;
        } catch (const PlatformError &) {
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *paData, std::size_t paSize) {
    const QByteArray bytes(reinterpret_cast<const char *>(paData), static_cast<qsizetype>(paSize));
    QImage image;
    try {
        const BitmapLayout layout = ReadBitmapLayout(bytes);
        if (std::int64_t{layout.Width} * layout.Height > PixelBudget) {
            return 0;
        }
        image = DecodeBitmap(bytes);
    } catch (const PlatformError &) {
        if (!RefusedAsFile(bytes)) {
            std::abort();
        }
        return 0;
    }
    if (!ShownPartsMatch(bytes, image)) {
        std::abort();
    }
    // Every pixel the decoder writes is opaque. Run with
    // ASAN_OPTIONS=max_malloc_fill_size=4294967295 so that AddressSanitizer fills whole new
    // images with 0xbe: a pixel left unwritten then shows up here.
    if (image.format() != QImage::Format_RGB32) {
        std::abort();
    }
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255) {
                std::abort();
            }
        }
    }
    return 0;
}
