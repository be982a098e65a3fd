/*
 * Gathers what a clip's file says of its own length and turns a GStreamer error into the fault the
 * player reports. ReadClipFileExtent's result is passed to FailureOf, which weighs it against the
 * error's domain and code, so the extent has to be read first. Neither function keeps state
 * between calls.
 */
#include "GstFault.h"

#include <QString>

#include <unistd.h>

#include <array>

namespace {
// A RIFF file opens with "RIFF" and the size of what follows these eight bytes, little-endian.
constexpr qint64 RiffPreamble = 8;
} // namespace

ClipFileExtent ReadClipFileExtent(const QByteArray &paFileName) {
    ClipFileExtent extent;
    const RegularFile file(paFileName);
    // Set before the descriptor is checked, so the early return still carries the reason.
    extent.Refusal = file.Why();
    if (file.Descriptor() < 0)
        return extent;
    extent.Regular = true;
    extent.Size = file.Size();
    // A file under eight bytes gives a short count and leaves Declared as it was. Each byte is
    // widened to qint64 before its shift, so a top byte of 128 or more can't turn the size
    // negative: bytes 0, 16, 0, 0 give 4096, and Declared becomes 4104.
    std::array<unsigned char, RiffPreamble> head{};
    if (::pread(file.Descriptor(), head.data(), head.size(), 0) ==
            static_cast<ssize_t>(head.size()) &&
        head[0] == 'R' && head[1] == 'I' && head[2] == 'F' && head[3] == 'F')
        extent.Declared = RiffPreamble + (qint64(head[4]) | qint64(head[5]) << 8 |
                                          qint64(head[6]) << 16 | qint64(head[7]) << 24);
    return extent;
}

// The tests run in order and the first match wins; an error that matches none leaves Fault as
// ClipFailure sets it up. The message is copied, so paError stays the caller's to free.
ClipFailure FailureOf(const GError &paError, const ClipFileExtent &paExtent, qint64 paStandMs) {
    ClipFailure failure;
    failure.AtMs = paStandMs;
    failure.Detail = QString::fromUtf8(paError.message);
    // The sound output's errors are resource errors too, but of writing: only reading is the
    // file's.
    if (paError.domain == GST_RESOURCE_ERROR && paError.code == GST_RESOURCE_ERROR_NOT_FOUND &&
        !paExtent.Regular) {
        failure.Fault = ClipFault::Missing;
    } else if (paError.domain == GST_RESOURCE_ERROR &&
               (paError.code == GST_RESOURCE_ERROR_OPEN_READ ||
                paError.code == GST_RESOURCE_ERROR_READ ||
                paError.code == GST_RESOURCE_ERROR_SEEK ||
                paError.code == GST_RESOURCE_ERROR_NOT_AUTHORIZED)) {
        failure.Fault = ClipFault::Unreadable;
    } else if (paExtent.Empty()) {
        // Tested ahead of the stream errors, so an empty file whose type can't be found is
        // reported as NoData, not NotPlayable.
        failure.Fault = ClipFault::NoData;
    } else if ((paError.domain == GST_CORE_ERROR &&
                paError.code == GST_CORE_ERROR_MISSING_PLUGIN) ||
               (paError.domain == GST_STREAM_ERROR &&
                (paError.code == GST_STREAM_ERROR_TYPE_NOT_FOUND ||
                 paError.code == GST_STREAM_ERROR_WRONG_TYPE ||
                 paError.code == GST_STREAM_ERROR_CODEC_NOT_FOUND ||
                 paError.code == GST_STREAM_ERROR_NOT_IMPLEMENTED))) {
        failure.Fault = ClipFault::NotPlayable;
    } else if (paError.domain == GST_STREAM_ERROR &&
               (paError.code == GST_STREAM_ERROR_DEMUX || paError.code == GST_STREAM_ERROR_DECODE ||
                paError.code == GST_STREAM_ERROR_FORMAT ||
                paError.code == GST_STREAM_ERROR_FAILED)) {
        failure.Fault = ClipFault::Damaged;
    } else if (paExtent.CutShort()) {
        // Whatever the device makes of a cut file, the cut is what the reviewer can act on.
        failure.Fault = ClipFault::Damaged;
    }
    return failure;
}
