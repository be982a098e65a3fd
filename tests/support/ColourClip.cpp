/*
 * Makes test clips whose flat frame colours encode the frame numbers, and works the numbers back
 * out. Make pipes one FrameColour image per frame into gst-launch-1.0, and FrameOf inverts that
 * mapping for a decoded pixel. KeyFrames reads the finished AVI's index, and StoryboardFrame uses
 * such a list to predict what a storyboard cell shows.
 */
#include "ColourClip.h"

#include "GstLaunch.h"

#include <QFile>
#include <QImage>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ColourClip {

namespace {
// Long enough for a loaded, sanitized machine; it only caps a failure.
constexpr int MakeDeadlineMs = 60000;
} // namespace

// The colours repeat after 5 * 6 * 6 = 180 frames. Frame 37 has the digits 2, 1 and 1, hence (120,
// 50, 50).
QColor FrameColour(int paIndex) {
    // Three digits of 5, 6 and 6 steps, each step far beyond what JPEG does to a flat colour.
    return QColor(paIndex % 5 * 60, paIndex / 5 % 6 * 50, paIndex / 30 % 6 * 50);
}

int FrameOf(QRgb paPixel, int paFrames) {
    int best = -1;
    int bestDistance = std::numeric_limits<int>::max();
    for (int index = 0; index < paFrames; ++index) {
        const QColor colour = FrameColour(index);
        const int distance = std::abs(qRed(paPixel) - colour.red()) +
                             std::abs(qGreen(paPixel) - colour.green()) +
                             std::abs(qBlue(paPixel) - colour.blue());
        // Strictly less keeps the lowest index on a tie; with no frames the result stays -1.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = index;
        }
    }
    return best;
}

std::vector<int> KeyFrames(const QString &paPath) {
    QFile file(paPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // The last match is taken because the index follows the frame data, whose bytes could hold the
    // same letters by chance.
    const qsizetype index = bytes.lastIndexOf("idx1");
    if (index < 0)
        return {};
    const auto word = [&](qsizetype paAt) {
        quint32 value = 0;
        for (int byte = 3; byte >= 0; --byte)
            value = value << 8 | static_cast<quint8>(bytes[paAt + byte]);
        return value;
    };
    // Entries of four words: the chunk's name, its flags, offset and size.
    constexpr quint32 KeyFrameFlag = 0x10;
    std::vector<int> keys;
    int frame = 0;
    const qsizetype end = std::min(bytes.size(), index + 8 + qsizetype(word(index + 4)));
    for (qsizetype entry = index + 8; entry + 16 <= end; entry += 16) {
        const QByteArray name = bytes.mid(entry, 4);
        // Entries of other streams, such as 01wb for audio, must not advance the frame number.
        if (!name.startsWith("00d"))
            continue;
        if (word(entry + 4) & KeyFrameFlag)
            keys.push_back(frame);
        ++frame;
    }
    return keys;
}

int StoryboardFrame(const Shape &paShape, const std::vector<int> &paKeys, int paCell, int paCells) {
    const auto nearestKey = [&](int paOf) {
        // The middle of the cell: 30 frames in 3 cells give 5, 15 and 25. With keys 0, 10 and 20
        // each is a tie or nearest to the earlier key, so the cells show 0, 10 and 20.
        const double at = paShape.Frames * (2.0 * paOf + 1) / (2.0 * paCells);
        return *std::min_element(paKeys.begin(), paKeys.end(), [at](int paLeft, int paRight) {
            return std::abs(paLeft - at) < std::abs(paRight - at);
        });
    };
    bool keysApart = !paKeys.empty() && static_cast<int>(paKeys.size()) < paShape.Frames;
    // Comparing neighbours is enough because the keys ascend. With keys 0 and 15 in that example,
    // cells 1 and 2 share 15, so all cells fall back to 5, 15 and 25.
    for (int cell = 1; cell < paCells && keysApart; ++cell)
        keysApart = nearestKey(cell) != nearestKey(cell - 1);
    if (!keysApart)
        return static_cast<int>(std::floor(paShape.Frames * (2.0 * paCell + 1) / (2.0 * paCells)));
    return nearestKey(paCell);
}

QString Make(const QString &paPath, const Shape &paShape) {
    const QString raw = QStringLiteral("fdsrc fd=0 ! rawvideoparse width=%1 height=%2 format=bgrx "
                                       "framerate=%3/1 ! videoconvert ! video/x-raw,format=I420 ! ")
                            .arg(paShape.Size.width())
                            .arg(paShape.Size.height())
                            .arg(paShape.Rate);
    // Every frame changes colour, so x264's scene cut detection would add key frames beyond
    // KeyInterval; scenecut=0 turns it off.
    const QString encoder = paShape.Kind == Codec::Mjpeg
                                ? QStringLiteral("jpegenc ! ")
                                : QStringLiteral("x264enc speed-preset=ultrafast key-int-max=%1 "
                                                 "option-string=scenecut=0 ! h264parse ! ")
                                      .arg(paShape.KeyInterval);
    // The quotes keep a path with spaces in one argument when StartGstLaunch splits the pipeline.
    const QString pipeline =
        raw + encoder + QStringLiteral("avimux ! filesink location=\"%1\"").arg(paPath);
    QProcess launch;
    if (const QString failure = StartGstLaunch(launch, pipeline); !failure.isEmpty())
        return failure;
    QImage frame(paShape.Size, QImage::Format_RGB32);
    for (int index = 0; index < paShape.Frames; ++index) {
        frame.fill(FrameColour(index));
        launch.write(reinterpret_cast<const char *>(frame.constBits()), frame.sizeInBytes());
        if (!launch.waitForBytesWritten(MakeDeadlineMs))
            return QStringLiteral("gst-launch-1.0 took no more frames");
    }
    // End of input is what lets fdsrc end the stream and avimux complete the file; without it the
    // wait below would time out.
    launch.closeWriteChannel();
    if (!launch.waitForFinished(MakeDeadlineMs) || launch.exitCode() != 0)
        return QStringLiteral("gst-launch-1.0 failed to make %1").arg(paPath);
    return {};
}

} // namespace ColourClip
