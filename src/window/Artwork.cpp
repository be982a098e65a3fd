#include "Artwork.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <array>

// The resources live in a static library, where nothing else would pull them into the program.
// Q_INIT_RESOURCE must be used outside any namespace.
static void LoadArtworkResources() {
    Q_INIT_RESOURCE(orvanta_artwork);
    Q_INIT_RESOURCE(orvanta_icon);
}

namespace {

constexpr std::array<const char *, ImageListCount> ImageListFiles{
    ":/orvanta/image_list/avi_letters.svg",    ":/orvanta/image_list/bmp_letters.svg",
    ":/orvanta/image_list/lettering.svg",      ":/orvanta/image_list/lettering_brown.svg",
    ":/orvanta/image_list/arrow_left.svg",     ":/orvanta/image_list/cross.svg",
    ":/orvanta/image_list/arrow_right.svg",    ":/orvanta/image_list/open_folder.svg",
    ":/orvanta/image_list/arrow_left_bar.svg", ":/orvanta/image_list/arrow_right_bar.svg",
};
constexpr const char *LastGlyphFile = ":/orvanta/last_glyph.svg";
// The main icon's sizes, rendered from its SVG when the program is built.
constexpr const char *MainIconFilePattern = ":/orvanta/icon/%1.png";

constexpr int ImageListSize = 16;
constexpr int LastGlyphSize = 15;
constexpr std::array<int, 9> MainIconSizes{16, 24, 32, 48, 64, 72, 96, 128, 256};

// An image list keeps a one-bit mask: alpha at or above this counts as opaque.
constexpr int OpaqueThreshold = 128;

void EnsureArtworkResources() {
    static const bool loaded = (LoadArtworkResources(), true);
    Q_UNUSED(loaded);
}

// The resource file's renderer; invalid when the file is missing or unreadable.
QSvgRenderer *OpenSvg(const char *paFile, QSvgRenderer &paRenderer) {
    EnsureArtworkResources();
    return paRenderer.load(QString::fromLatin1(paFile)) ? &paRenderer : nullptr;
}

QImage RenderSquare(QSvgRenderer &paRenderer, int paSize) {
    QImage image(paSize, paSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paRenderer.render(&painter, QRectF(0, 0, paSize, paSize));
    painter.end();
    return image;
}

QImage RenderSvg(const char *paFile, int paSize) {
    QSvgRenderer renderer;
    return OpenSvg(paFile, renderer) ? RenderSquare(renderer, paSize) : QImage();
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
    QImage image = RenderSvg(ImageListFiles[static_cast<std::size_t>(paIndex)], ImageListSize);
    if (image.isNull()) {
        return {};
    }
    ThresholdAlpha(image);
    return QPixmap::fromImage(image);
}

QPixmap LastGlyph() {
    QImage image = RenderSvg(LastGlyphFile, LastGlyphSize);
    if (image.isNull()) {
        return {};
    }
    ClearBottomLeftColour(image);
    return QPixmap::fromImage(image);
}

QIcon MainIcon() {
    EnsureArtworkResources();
    // Each size is read only when it is asked for.
    QIcon icon;
    for (const int size : MainIconSizes) {
        icon.addFile(QString::fromLatin1(MainIconFilePattern).arg(size), QSize(size, size));
    }
    return icon;
}
