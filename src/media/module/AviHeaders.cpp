#include "AviHeaders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace {

// RIFF's chunk header: a four-letter id and the size of what follows, little-endian.
constexpr off_t ChunkHeaderBytes = 8;
// A list's header: the chunk header and the list's own four-letter type.
constexpr off_t ListHeaderBytes = 12;
// How many chunks before 'movi' are looked at; an AVI has a handful.
constexpr int MaxChunks = 64;

std::uint32_t LittleEndian32(const unsigned char *paBytes) {
    return std::uint32_t(paBytes[0]) | std::uint32_t(paBytes[1]) << 8 |
           std::uint32_t(paBytes[2]) << 16 | std::uint32_t(paBytes[3]) << 24;
}

bool ReadAt(int paFile, off_t paOffset, unsigned char *paBytes, off_t paCount) {
    return ::pread(paFile, paBytes, static_cast<size_t>(paCount), paOffset) == paCount;
}

bool EndsBeforeFirstFrame(int paFile, off_t paSize) {
    unsigned char bytes[ListHeaderBytes];
    if (!ReadAt(paFile, 0, bytes, ListHeaderBytes) || std::memcmp(bytes, "RIFF", 4) != 0 ||
        std::memcmp(bytes + 8, "AVI ", 4) != 0)
        return false;
    off_t offset = ListHeaderBytes;
    for (int chunk = 0; chunk < MaxChunks; ++chunk) {
        // Headers cut short before 'movi' hold no frame either.
        if (offset + ListHeaderBytes > paSize)
            return true;
        if (!ReadAt(paFile, offset, bytes, ListHeaderBytes))
            return false;
        if (std::memcmp(bytes, "LIST", 4) == 0 && std::memcmp(bytes + 8, "movi", 4) == 0)
            return paSize < offset + ListHeaderBytes + ChunkHeaderBytes;
        // Chunks are padded to an even size.
        const off_t size = LittleEndian32(bytes + 4);
        offset += ChunkHeaderBytes + size + (size & 1);
    }
    return false;
}

// An index larger than this is not read: some four million frames, a day and more at 25 a second.
constexpr std::uint32_t MaxIndexBytes = 64u << 20;
// An index entry: the chunk's id, its flags, its offset and its size.
constexpr std::uint32_t IndexEntryBytes = 16;
constexpr std::uint32_t KeyFrameFlag = 0x10;

// A stream's video chunks are named by its number and "db" (uncompressed) or "dc".
bool IsVideoChunk(const unsigned char *paId) {
    return paId[2] == 'd' && (paId[3] == 'b' || paId[3] == 'c');
}

AviKeyFrames KeyFramesOf(int paFile, off_t paSize) {
    AviKeyFrames found;
    unsigned char bytes[ListHeaderBytes];
    if (!ReadAt(paFile, 0, bytes, ListHeaderBytes) || std::memcmp(bytes, "RIFF", 4) != 0 ||
        std::memcmp(bytes + 8, "AVI ", 4) != 0)
        return found;
    off_t offset = ListHeaderBytes;
    for (int chunk = 0; chunk < MaxChunks && offset + ChunkHeaderBytes <= paSize; ++chunk) {
        if (!ReadAt(paFile, offset, bytes, ChunkHeaderBytes))
            return found;
        const std::uint32_t size = LittleEndian32(bytes + 4);
        if (std::memcmp(bytes, "idx1", 4) != 0) {
            offset += ChunkHeaderBytes + size + (size & 1);
            continue;
        }
        if (size > MaxIndexBytes || offset + ChunkHeaderBytes + off_t(size) > paSize)
            return found;
        std::vector<unsigned char> index(size);
        if (!ReadAt(paFile, offset + ChunkHeaderBytes, index.data(), size))
            return found;
        const unsigned char *stream = nullptr;
        for (std::uint32_t entry = 0; entry + IndexEntryBytes <= size; entry += IndexEntryBytes) {
            const unsigned char *id = index.data() + entry;
            if (!IsVideoChunk(id) || (stream != nullptr && std::memcmp(id, stream, 2) != 0))
                continue;
            stream = id;
            if (LittleEndian32(id + 4) & KeyFrameFlag)
                found.Keys.push_back(found.Frames);
            ++found.Frames;
        }
        return found;
    }
    return found;
}

} // namespace

AviKeyFrames ReadAviKeyFrames(const QByteArray &paFileName) {
    const int file = ::open(paFileName.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0)
        return {};
    struct stat status {};
    AviKeyFrames found;
    if (::fstat(file, &status) == 0 && S_ISREG(status.st_mode))
        found = KeyFramesOf(file, status.st_size);
    ::close(file);
    return found;
}

bool EndsBeforeItsFirstFrame(const QByteArray &paFileName) {
    // Not held up by a pipe that no one writes: its clip is for the device to wait on.
    const int file = ::open(paFileName.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0)
        return false;
    struct stat status {};
    const bool cut = ::fstat(file, &status) == 0 && S_ISREG(status.st_mode) &&
                     EndsBeforeFirstFrame(file, status.st_size);
    ::close(file);
    return cut;
}
