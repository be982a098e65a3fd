// Build tool: renders one SVG into square PNG files for the desktop icon theme.
// Usage: orvanta_render_icon <input.svg> <size> <output.png> [<size> <output.png> ...]
// Only shapes are drawn, so no window system (QGuiApplication) is needed.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

namespace {

QImage RenderSquare(QSvgRenderer &paRenderer, int paSize) {
    QImage image(paSize, paSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, so whatever the SVG leaves uncovered is
    // transparent only because of this fill.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paRenderer.render(&painter, QRectF(0, 0, paSize, paSize));
    return image;
}

int Fail(const QString &paMessage) {
    QTextStream(stderr) << "orvanta_render_icon: " << paMessage << '\n';
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    // The program's name counts too, so a valid count is even: name, SVG and one pair make 4, two
    // pairs make 6. A count of 5 means a size without its output.
    if (arguments.size() < 4 || arguments.size() % 2 != 0) {
        return Fail("usage: orvanta_render_icon <input.svg> <size> <output.png> ...");
    }

    QSvgRenderer renderer(arguments.at(1));
    if (!renderer.isValid()) {
        return Fail("cannot read " + arguments.at(1));
    }

    // Pairs are handled in order and the first failure ends the run, so pictures written before it
    // stay on disk.
    for (int argument = 2; argument < arguments.size(); argument += 2) {
        bool isNumber = false;
        const int size = arguments.at(argument).toInt(&isNumber);
        // Text that is no number clears isNumber; zero and negative numbers parse well and need
        // the second test.
        if (!isNumber || size <= 0) {
            return Fail("not a size: " + arguments.at(argument));
        }
        const QString output = arguments.at(argument + 1);
        // An existing folder counts as success, so repeated runs pass.
        if (!QDir().mkpath(QFileInfo(output).absolutePath())) {
            return Fail("cannot create the folder of " + output);
        }
        if (!RenderSquare(renderer, size).save(output, "PNG")) {
            return Fail("cannot write " + output);
        }
    }
    return 0;
}
