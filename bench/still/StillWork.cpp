/*
 * Supplies the still benches with made-up pictures, whole-file reads and writes, timings and child
 * processes. A picture from PhotoLike is encoded and written to disk, then read back inside the
 * work that Measure times; MedianMs boils the resulting samples down to one figure. Failures in
 * the file, bitmap and folder helpers throw std::runtime_error, while RunChild reports them as
 * false.
 */
#include "StillWork.h"

#include "Figures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtEndian>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>

QByteArray ReadWholeFile(const QString &paPath) {
    QFile file(paPath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + paPath.toStdString());
    return file.readAll();
}

void WriteWholeFile(const QString &paPath, const QByteArray &paContent) {
    QFile file(paPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(paContent) != paContent.size())
        throw std::runtime_error("cannot write " + paPath.toStdString());
}

QImage PhotoLike(int paWidth, int paHeight, unsigned paSeed) {
    QImage image(paWidth, paHeight, QImage::Format_RGB32);
    std::mt19937 random(paSeed);
    std::normal_distribution<float> noise(0.0f, 6.0f);
    struct Blob {
        float X, Y, Radius, Red, Green, Blue;
    };
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Blob> blobs;
    // The draws inside the braces run left to right, so reordering the fields or adding a draw
    // changes the picture a seed gives. The radius is 0.1 to 0.35 of the width: 400 to 1400 pixels
    // at 4000 wide.
    for (int index = 0; index < 6; ++index)
        blobs.push_back({unit(random) * paWidth, unit(random) * paHeight,
                         (0.1f + 0.25f * unit(random)) * paWidth, unit(random) * 120 - 60,
                         unit(random) * 120 - 60, unit(random) * 120 - 60});
    // Clamped before packing because qRgb keeps only the low eight bits: a sum of 260 would wrap
    // to 4, a dark speck in a bright area.
    const auto clamp = [](float paValue) {
        return static_cast<int>(std::lround(std::clamp(paValue, 0.0f, 255.0f)));
    };
    for (int y = 0; y < paHeight; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const float v = float(y) / paHeight;
        for (int x = 0; x < paWidth; ++x) {
            const float u = float(x) / paWidth;
            float red = 40 + 170 * u + 20 * std::sin(9 * v);
            float green = 60 + 140 * v + 15 * std::sin(7 * u + 3 * v);
            float blue = 150 - 90 * u * v + 25 * std::cos(11 * u);
            for (const Blob &blob : blobs) {
                const float dx = (x - blob.X) / blob.Radius;
                const float dy = (y - blob.Y) / blob.Radius;
                const float weight = std::exp(-(dx * dx + dy * dy));
                red += weight * blob.Red;
                green += weight * blob.Green;
                blue += weight * blob.Blue;
            }
            line[x] = qRgb(clamp(red + noise(random)), clamp(green + noise(random)),
                           clamp(blue + noise(random)));
        }
    }
    return image;
}

QByteArray EncodeBitmap24(const QImage &paImage) {
    QByteArray content;
    QBuffer buffer(&content);
    if (!buffer.open(QIODevice::WriteOnly) || !paImage.save(&buffer, "BMP"))
        throw std::runtime_error("cannot encode a bitmap");
    // A BMP holds its bits per pixel in the two bytes at offset 28, hence at least 30 bytes.
    if (content.size() < 30 || qFromLittleEndian<quint16>(content.constData() + 28) != 24)
        throw std::runtime_error("the bitmap written is not 24-bit");
    return content;
}

namespace {

// Counts the CPU time of all the process's threads, so work handed to another thread is included.
double ProcessMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

} // namespace

Sample Measure(const std::function<void()> &paWork) {
    QElapsedTimer wall;
    const long faults = MinorFaults();
    const double cpu = ProcessMilliseconds();
    wall.start();
    paWork();
    // Braced values are evaluated in order, so both clocks are read before the faults are counted.
    return {ProcessMilliseconds() - cpu, wall.nsecsElapsed() / 1e6, MinorFaults() - faults};
}

// Each sample is divided by paShows, which must not be zero: 12 ms over 4 shows counts as 3 ms.
double MedianMs(const std::vector<Sample> &paSamples, double Sample::*paField, int paShows) {
    std::vector<double> values;
    for (const Sample &sample : paSamples)
        values.push_back(sample.*paField / paShows);
    return Percentile(values, 0.5);
}

bool RunChild(const QStringList &paArguments) {
    // Flushed first, or lines still buffered here could come out after the child's, which shares
    // this output.
    std::fflush(stdout);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), paArguments);
    // Half an hour at most; running over it counts as failure, as does a crash.
    return child.waitForFinished(1'800'000) && child.exitStatus() == QProcess::NormalExit &&
           child.exitCode() == EXIT_SUCCESS;
}

// The folder is deleted with the returned object, so the caller must hold it until every child
// reading from it has ended.
std::unique_ptr<QTemporaryDir> BenchFolder() {
    auto folder =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/orvanta-bench-XXXXXX"));
    if (!folder->isValid())
        throw std::runtime_error("cannot make a temporary folder");
    return folder;
}
