#include "Artwork.h"

#include "PrerenderedIcon.h"

#include <QImage>

#include <array>

// The resources live in a static library, where nothing else would pull them into the program.
// Q_INIT_RESOURCE must be used outside any namespace.
static void LoadArtworkResources() {
    Q_INIT_RESOURCE(orvanta_artwork);
}

namespace {

// Resource folders, each holding one picture at every size and scale the build rendered.
constexpr std::array<const char *, ImageListCount> ImageListFolders{
    ":/orvanta/image_list/avi_letters",    ":/orvanta/image_list/bmp_letters",
    ":/orvanta/image_list/lettering",      ":/orvanta/image_list/lettering_brown",
    ":/orvanta/image_list/arrow_left",     ":/orvanta/image_list/cross",
    ":/orvanta/image_list/arrow_right",    ":/orvanta/image_list/open_folder",
    ":/orvanta/image_list/arrow_left_bar", ":/orvanta/image_list/arrow_right_bar",
};
constexpr const char *LastGlyphFolder = ":/orvanta/last_glyph";
constexpr const char *MainIconFolder = ":/orvanta/icon";

// An image list keeps a one-bit mask: alpha at or above this counts as opaque.
constexpr int OpaqueThreshold = 128;

void EnsureArtworkResources() {
    static const bool loaded = (LoadArtworkResources(), true);
    Q_UNUSED(loaded);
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

QIcon ImageListIcon(int paIndex) {
    if (paIndex < 0 || paIndex >= ImageListCount) {
        return {};
    }
    EnsureArtworkResources();
    return QIcon(new PrerenderedIconEngine(
        QLatin1String(ImageListFolders[static_cast<std::size_t>(paIndex)]), {ImageListSize},
        ThresholdAlpha));
}

QIcon LastGlyphIcon() {
    EnsureArtworkResources();
    return QIcon(new PrerenderedIconEngine(QLatin1String(LastGlyphFolder), {LastGlyphSize},
                                           ClearBottomLeftColour));
}

QIcon MainIcon() {
    EnsureArtworkResources();
    QList<QSize> sizes;
    for (const int size : WindowIconSizes)
        sizes.append(QSize(size, size));
    return QIcon(new PrerenderedIconEngine(QLatin1String(MainIconFolder), sizes, {}));
}
