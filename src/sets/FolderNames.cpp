#include "FolderNames.h"

#include "FolderListing.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace {

// Names are copied into blocks of this size, aligned to it: the size of a huge page, so that the
// processor finds a million scattered names through a few dozen page-table entries.
constexpr std::size_t blockSize = 2 << 20;
// What one getdents64 call may fill: large, so a million entries cost a few hundred calls.
constexpr std::size_t entryBufferSize = 1 << 20;
// Below this many names a plain comparison sort beats another pass over the keys.
constexpr std::size_t smallRange = 32;
constexpr std::size_t keyBytes = sizeof(std::uint64_t);

// A name with the eight of its bytes that the current pass compares, as a big-endian number so
// that numbers compare as the bytes do. A name shorter than the pass reads is padded with
// zeros; no name holds a zero byte, so padding sorts a shorter name first.
struct SortEntry {
    std::uint64_t Key;
    std::string_view Name;
};

std::uint64_t KeyAt(std::string_view paName, std::size_t paDepth) {
    std::uint64_t key = 0;
    if (paDepth + keyBytes <= paName.size()) {
        std::memcpy(&key, paName.data() + paDepth, keyBytes);
        return __builtin_bswap64(key);
    }
    unsigned char bytes[keyBytes] = {};
    if (paDepth < paName.size()) {
        std::memcpy(bytes, paName.data() + paDepth, paName.size() - paDepth);
    }
    for (const unsigned char byte : bytes) {
        key = (key << 8) | byte;
    }
    return key;
}

// Requires: every name in [paBegin, paEnd) has the same first paDepth bytes, and each entry's
// Key holds its bytes at paDepth. Effects: the range in byte order of the names.
// Sorting eight bytes at a time keeps the comparisons inside the array instead of chasing every
// name; names that share their first bytes (a recorder's names share many) cost one pass per
// eight shared bytes.
void SortFrom(SortEntry *paBegin, SortEntry *paEnd, std::size_t paDepth) {
    if (static_cast<std::size_t>(paEnd - paBegin) <= smallRange) {
        std::sort(paBegin, paEnd, [paDepth](const SortEntry &paLeft, const SortEntry &paRight) {
            return paLeft.Name.substr(paDepth) < paRight.Name.substr(paDepth);
        });
        return;
    }
    // Names that share all eight bytes need no sorting by them, as a recorder's often do.
    const bool keysDiffer = std::any_of(paBegin + 1, paEnd, [paBegin](const SortEntry &paEntry) {
        return paEntry.Key != paBegin->Key;
    });
    if (keysDiffer) {
        std::sort(paBegin, paEnd, [](const SortEntry &paLeft, const SortEntry &paRight) {
            return paLeft.Key < paRight.Key;
        });
    }
    const std::size_t next = paDepth + keyBytes;
    for (SortEntry *run = paBegin; run != paEnd;) {
        SortEntry *runEnd = run + 1;
        while (runEnd != paEnd && runEnd->Key == run->Key) {
            ++runEnd;
        }
        // Equal keys of names that end within them are equal names: nothing is left to order.
        if (runEnd - run > 1 && run->Name.size() > next) {
            for (SortEntry *entry = run; entry != runEnd; ++entry) {
                entry->Key = KeyAt(entry->Name, next);
            }
            SortFrom(run, runEnd, next);
        }
        run = runEnd;
    }
}

struct DescriptorCloser {
    int Descriptor;
    ~DescriptorCloser() { ::close(Descriptor); }
};

} // namespace

void FolderNames::BlockFree::operator()(char *paBlock) const {
    std::free(paBlock);
}

std::string_view FolderNames::Keep(std::string_view paName) {
    if (paName.size() > static_cast<std::size_t>(fBlockEnd - fBlockNext)) {
        // Rounded up to whole blocks, as aligned_alloc requires.
        const std::size_t size = (paName.size() + blockSize - 1) / blockSize * blockSize;
        std::unique_ptr<char[], BlockFree> block(
            static_cast<char *>(std::aligned_alloc(blockSize, size)));
        if (block == nullptr) {
            throw std::bad_alloc();
        }
        // Only advice: where the system has no huge page to give, small pages serve.
        ::madvise(block.get(), size, MADV_HUGEPAGE);
        fBlocks.push_back(std::move(block));
        fBlockNext = fBlocks.back().get();
        fBlockEnd = fBlockNext + size;
    }
    char *place = fBlockNext;
    std::memcpy(place, paName.data(), paName.size());
    fBlockNext += paName.size();
    return {place, paName.size()};
}

FolderNames FolderNames::Read(const std::string &paFolder, int &paError,
                              bool (*paKeep)(std::string_view)) {
    paError = 0;
    FolderNames names;
    // A NUL would cut the path short and list another folder.
    if (paFolder.find('\0') != std::string::npos) {
        paError = ENOENT;
        return names;
    }
    const int descriptor = ::open(paFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        paError = errno;
        return names;
    }
    const DescriptorCloser closer{descriptor};
    const std::unique_ptr<char[]> buffer = std::make_unique<char[]>(entryBufferSize);
    std::vector<SortEntry> entries;
    for (;;) {
        const ssize_t filled = ::getdents64(descriptor, buffer.get(), entryBufferSize);
        if (filled < 0) {
            paError = errno;
            return FolderNames();
        }
        if (filled == 0) {
            break;
        }
        for (ssize_t offset = 0; offset < filled;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(buffer.get() + offset);
            offset += entry->d_reclen;
            if (!IsRegularFileEntry(descriptor, entry->d_name, entry->d_type, paError)) {
                if (paError != 0) {
                    return FolderNames();
                }
                continue;
            }
            // Judged while the entry is at hand, rather than in another pass over all names.
            const std::string_view found(entry->d_name);
            if (paKeep != nullptr && !paKeep(found)) {
                continue;
            }
            const std::string_view name = names.Keep(found);
            entries.push_back({KeyAt(name, 0), name});
        }
    }
    SortFrom(entries.data(), entries.data() + entries.size(), 0);
    names.fNames.reserve(entries.size());
    for (const SortEntry &entry : entries) {
        names.fNames.push_back(entry.Name);
    }
    return names;
}
