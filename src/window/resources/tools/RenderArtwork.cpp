// Build tool: renders one SVG into square pictures, as PNG files for the desktop icon theme or as
// raw pixel files that the program uses as they stand, with no decoding at start-up.
// Usage: orvanta_render_artwork [--pixel-grid] <input.svg> <size> <output> [<size> <output> ...]
// An output named *.png gets a PNG file; any other gets the raw layout of ArtworkPixels.h.
// --pixel-grid is for pictures drawn on a grid of whole pixels: every pixel takes the colour of
// the picture at its centre, so at sizes that are not whole multiples of the grid the edges stay
// sharp and no colour appears that the picture does not have.
// Only shapes are drawn, so no window system (QGuiApplication) is needed.

#include "ArtworkPixels.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

namespace {

QImage RenderSquare(QSvgRenderer &paRenderer, int paSize) {
    QImage image(paSize, paSize, ArtworkPixelFormat);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paRenderer.render(&painter, QRectF(0, 0, paSize, paSize));
    return image;
}

// Samples a rendering at this many times the picture's own size, where a pixel grid's edges
// fall between whole pixels and so blend nothing.
constexpr int GridSampling = 4;

QImage RenderPixelGrid(QSvgRenderer &paRenderer, int paSize) {
    const QSize grid = paRenderer.viewBox().size();
    const QImage fine = RenderSquare(paRenderer, grid.width() * GridSampling);
    QImage image(paSize, paSize, ArtworkPixelFormat);
    const double step = double(fine.width()) / paSize;
    for (int y = 0; y < paSize; ++y) {
        const auto *from =
            reinterpret_cast<const QRgb *>(fine.constScanLine(int((y + 0.5) * step)));
        auto *to = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < paSize; ++x)
            to[x] = from[int((x + 0.5) * step)];
    }
    return image;
}

bool SavePixels(const QImage &paImage, const QString &paOutput) {
    QFile file(paOutput);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const ArtworkPixelsHeader header{static_cast<quint32>(paImage.width()),
                                     static_cast<quint32>(paImage.height())};
    if (file.write(reinterpret_cast<const char *>(&header), sizeof header) != sizeof header)
        return false;
    const qint64 lineBytes = qint64(paImage.width()) * ArtworkBytesPerPixel;
    for (int y = 0; y < paImage.height(); ++y) {
        if (file.write(reinterpret_cast<const char *>(paImage.constScanLine(y)), lineBytes) !=
            lineBytes)
            return false;
    }
    return file.flush();
}

int Fail(const QString &paMessage) {
    QTextStream(stderr) << "orvanta_render_artwork: " << paMessage << '\n';
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments();
    const bool pixelGrid = arguments.size() > 1 && arguments.at(1) == QLatin1String("--pixel-grid");
    if (pixelGrid)
        arguments.removeAt(1);
    if (arguments.size() < 4 || arguments.size() % 2 != 0) {
        return Fail("usage: orvanta_render_artwork [--pixel-grid] <input.svg> <size> <output> ...");
    }

    QSvgRenderer renderer(arguments.at(1));
    if (!renderer.isValid()) {
        return Fail("cannot read " + arguments.at(1));
    }
    if (pixelGrid && renderer.viewBox().width() != renderer.viewBox().height()) {
        return Fail("not square: " + arguments.at(1));
    }

    for (int argument = 2; argument < arguments.size(); argument += 2) {
        bool isNumber = false;
        const int size = arguments.at(argument).toInt(&isNumber);
        if (!isNumber || size <= 0 || size > ArtworkMaximumSize) {
            return Fail("not a size: " + arguments.at(argument));
        }
        const QString output = arguments.at(argument + 1);
        if (!QDir().mkpath(QFileInfo(output).absolutePath())) {
            return Fail("cannot create the folder of " + output);
        }
        const QImage image =
            pixelGrid ? RenderPixelGrid(renderer, size) : RenderSquare(renderer, size);
        const bool saved = output.endsWith(QLatin1String(".png")) ? image.save(output, "PNG")
                                                                  : SavePixels(image, output);
        if (!saved) {
            return Fail("cannot write " + output);
        }
    }
    return 0;
}
