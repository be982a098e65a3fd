// Feeds arbitrary bytes, as a clip's file, to the AVI header reader that tells a recording cut
// right after its headers and lists an index's key frames: it must answer, never crash, read out
// of bounds, hang or take memory the file does not hold. What it says must fit the file: only an
// AVI can be cut before its first frame or have frames, every key frame is a frame, in order,
// and each frame has an index entry of its own. A file cut before its first frame stays so when
// it is cut shorter, down to its first list header.

#include "AviHeaders.h"
#include "InputFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The RIFF header of an AVI: "RIFF", its size, "AVI ".
constexpr qsizetype AviHeaderBytes = 12;
// An index entry: the chunk's id, its flags, its offset and its size.
constexpr qsizetype IndexEntryBytes = 16;

InputFile &File() {
    static InputFile sFile("clip.avi");
    return sFile;
}

bool IsAvi(const QByteArray &paBytes) {
    return paBytes.size() >= AviHeaderBytes && paBytes.startsWith("RIFF") &&
           paBytes.mid(8, 4) == "AVI ";
}

bool EndsBeforeFirstFrame(const QByteArray &paBytes) {
    File().Hold(paBytes);
    return EndsBeforeItsFirstFrame(File().NameBytes());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *paData, std::size_t paSize) {
    const QByteArray bytes(reinterpret_cast<const char *>(paData), static_cast<qsizetype>(paSize));

    const bool cut = EndsBeforeFirstFrame(bytes);
    if (cut && !IsAvi(bytes)) {
        std::abort();
    }
    if (cut) {
        for (const qsizetype length :
             {bytes.size() - 1, AviHeaderBytes + (bytes.size() - AviHeaderBytes) / 2}) {
            if (length >= AviHeaderBytes && !EndsBeforeFirstFrame(bytes.left(length))) {
                std::abort();
            }
        }
    }

    File().Hold(bytes);
    const AviKeyFrames keys = ReadAviKeyFrames(File().NameBytes());
    if (keys.Frames < 0 || (keys.Frames > 0 && !IsAvi(bytes)) ||
        qsizetype(keys.Frames) * IndexEntryBytes > bytes.size() ||
        keys.Keys.size() > std::size_t(keys.Frames)) {
        std::abort();
    }
    for (std::size_t key = 0; key < keys.Keys.size(); ++key) {
        if (keys.Keys[key] < 0 || keys.Keys[key] >= keys.Frames ||
            (key > 0 && keys.Keys[key] <= keys.Keys[key - 1])) {
            std::abort();
        }
    }
    return 0;
}
