#include "TestCard.h"

#include "GstLaunch.h"

#include <QFile>
#include <QProcess>

#include <algorithm>

namespace TestCard {

namespace {

// Long enough for an 8K clip on a loaded machine; it only caps a failure.
constexpr int MakeDeadlineMs = 180000;
// The AVI muxer takes at most this many pixels a side; the format itself has no such limit.
constexpr int MuxerSideLimit = 4096;

void PutUint32(QByteArray &paBytes, qsizetype paAt, quint32 paValue) {
    for (int byte = 0; byte < 4; ++byte)
        paBytes[paAt + byte] = static_cast<char>(paValue >> (8 * byte) & 0xFF);
}

// Effects: the main header's and the video stream's frame size in paPath become paSize. Returns:
// false when either is not found.
bool TellFrameSize(const QString &paPath, QSize paSize) {
    QFile file(paPath);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // Both lie in the header list, well within the first kilobytes.
    QByteArray head = file.read(1 << 16);
    // 'avih': its width and height follow eight words in; 'strf', a bitmap header: its size word
    // comes first.
    const qsizetype main = head.indexOf("avih");
    const qsizetype format = head.indexOf("strf");
    if (main < 0 || format < 0 || format + 20 > head.size())
        return false;
    PutUint32(head, main + 8 + 32, quint32(paSize.width()));
    PutUint32(head, main + 8 + 36, quint32(paSize.height()));
    PutUint32(head, format + 8 + 4, quint32(paSize.width()));
    PutUint32(head, format + 8 + 8, quint32(paSize.height()));
    return file.seek(0) && file.write(head) == head.size();
}

} // namespace

QString MakeH264(const QString &paPath, QSize paSize, int paFrames, int paRate) {
    // A size past the muxer's limit is muxed as one within it and then told the real one; the
    // stream itself carries the real size, which is what the decoder reads.
    const QSize muxed(std::min(paSize.width(), MuxerSideLimit),
                      std::min(paSize.height(), MuxerSideLimit));
    const QString pipeline =
        QStringLiteral("videotestsrc pattern=smpte horizontal-speed=8 num-buffers=%1 ! "
                       "video/x-raw,format=I420,width=%2,height=%3,framerate=%4/1 ! "
                       "x264enc speed-preset=ultrafast key-int-max=%4 ! h264parse ! "
                       "capssetter caps=video/x-h264,width=%5,height=%6 ! avimux ! "
                       "filesink location=\"%7\"")
            .arg(paFrames)
            .arg(paSize.width())
            .arg(paSize.height())
            .arg(paRate)
            .arg(muxed.width())
            .arg(muxed.height())
            .arg(paPath);
    QProcess launch;
    if (const QString failure = StartGstLaunch(launch, pipeline); !failure.isEmpty())
        return failure;
    if (!launch.waitForFinished(MakeDeadlineMs) || launch.exitCode() != 0)
        return QStringLiteral("gst-launch-1.0 failed to make %1 (is x264enc of "
                              "gstreamer1.0-plugins-ugly installed?)")
            .arg(paPath);
    if (muxed != paSize && !TellFrameSize(paPath, paSize))
        return QStringLiteral("%1 has no frame size to set").arg(paPath);
    return {};
}

} // namespace TestCard
