#include "Artwork.h"

#include "ArtworkPixels.h"

#include <QDir>
#include <QImage>
#include <QResource>

#include <array>
#include <utility>

// The resources live in a static library, where nothing else would pull them into the program.
// Q_INIT_RESOURCE must be used outside any namespace.
static void LoadArtworkResources() {
    Q_INIT_RESOURCE(orvanta_artwork);
}

namespace {

constexpr std::array<const char *, ImageListCount> ImageListFiles{
    ":/orvanta/image_list/avi_letters.argb",    ":/orvanta/image_list/bmp_letters.argb",
    ":/orvanta/image_list/lettering.argb",      ":/orvanta/image_list/lettering_brown.argb",
    ":/orvanta/image_list/arrow_left.argb",     ":/orvanta/image_list/cross.argb",
    ":/orvanta/image_list/arrow_right.argb",    ":/orvanta/image_list/open_folder.argb",
    ":/orvanta/image_list/arrow_left_bar.argb", ":/orvanta/image_list/arrow_right_bar.argb",
};
constexpr const char *LastGlyphFile = ":/orvanta/last_glyph.argb";
// Every file in it is one size of the main icon.
constexpr const char *MainIconFolder = ":/orvanta/icon";

// An image list keeps a one-bit mask: alpha at or above this counts as opaque.
constexpr int OpaqueThreshold = 128;

void EnsureArtworkResources() {
    static const bool loaded = (LoadArtworkResources(), true);
    Q_UNUSED(loaded);
}

// The picture the build rendered into paFile; null when it is missing or damaged.
QImage Prerendered(const QString &paFile) {
    EnsureArtworkResources();
    const QResource resource(paFile);
    if (!resource.isValid())
        return {};
    // Stored uncompressed, so this is the resource's own memory, not a copy.
    const QByteArray data = resource.uncompressedData();
    return ArtworkPixelsImage(reinterpret_cast<const uchar *>(data.constData()), data.size());
}

// Every pixel becomes fully opaque in its own colour or fully transparent.
void ThresholdAlpha(QImage &paImage) {
    paImage.convertTo(QImage::Format_ARGB32);
    for (int y = 0; y < paImage.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(paImage.scanLine(y));
        for (int x = 0; x < paImage.width(); ++x) {
            line[x] = qAlpha(line[x]) >= OpaqueThreshold ? (line[x] | 0xff000000u) : 0u;
        }
    }
}

// Like a bitmap button's glyph: the colour of the bottom-left pixel is the transparent one.
void ClearBottomLeftColour(QImage &paImage) {
    paImage.convertTo(QImage::Format_ARGB32);
    const QRgb transparentColour = paImage.pixel(0, paImage.height() - 1);
    for (int y = 0; y < paImage.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(paImage.scanLine(y));
        for (int x = 0; x < paImage.width(); ++x) {
            if (line[x] == transparentColour) {
                line[x] = 0u;
            }
        }
    }
}

} // namespace

QPixmap ImageListImage(int paIndex) {
    if (paIndex < 0 || paIndex >= ImageListCount) {
        return {};
    }
    QImage image = Prerendered(QLatin1String(ImageListFiles[static_cast<std::size_t>(paIndex)]));
    if (image.isNull()) {
        return {};
    }
    ThresholdAlpha(image);
    return QPixmap::fromImage(std::move(image));
}

QPixmap LastGlyph() {
    QImage image = Prerendered(QLatin1String(LastGlyphFile));
    if (image.isNull()) {
        return {};
    }
    ClearBottomLeftColour(image);
    return QPixmap::fromImage(std::move(image));
}

QIcon MainIcon() {
    EnsureArtworkResources();
    QIcon icon;
    const QDir folder{QString::fromLatin1(MainIconFolder)};
    for (const QString &name : folder.entryList(QDir::Files)) {
        QImage image = Prerendered(folder.filePath(name));
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(std::move(image)));
    }
    return icon;
}
