#include "FolderNames.h"

#include "FolderListing.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// Names are copied into blocks of this size, aligned to it: the size of a huge page, so that the
// processor finds a million scattered names through a few dozen page-table entries.
constexpr std::size_t blockSize = 2 << 20;
// The first block is small and has no huge page: a folder of a few recordings needs none, and
// clearing one would cost the first still a couple of milliseconds.
constexpr std::size_t firstBlockSize = 64 << 10;
// What one getdents64 call may fill: a million entries cost a few dozen calls.
constexpr std::size_t entryBufferSize = 1 << 20;
// Below this many names a plain comparison sort beats another pass over the keys.
constexpr std::size_t smallRange = 32;
// From this many names on, a second thread shares the sort: below, starting it costs more.
constexpr std::size_t sideBySideFrom = 1 << 14;
// The entries whose median key parts the two threads' shares.
constexpr std::size_t sampleCount = 255;
// How far ahead a pass over the names asks for the next ones: they stand scattered in memory,
// and asking early lets the waits overlap.
constexpr std::size_t prefetchDistance = 16;

// A name with the twelve of its bytes that the current pass compares, as big-endian numbers so
// that numbers compare as the bytes do. Twelve bytes fill what the entry would otherwise pad: a
// recorder's names, which share their first dozen bytes or so, are sorted in about two passes.
// A name shorter than the pass reads is padded with zeros; no name holds a zero byte, so padding
// sorts a shorter name first.
struct SortEntry {
    static constexpr std::size_t KeyBytes = 12;

    std::uint64_t High; // the key's first eight bytes
    std::uint32_t Low;  // its last four
    std::uint32_t Length;
    const char *Name;

    std::string_view View() const { return {Name, Length}; }

    // Effects: the key holds the name's twelve bytes from paDepth on.
    void LoadKey(std::size_t paDepth) {
        unsigned char bytes[KeyBytes] = {};
        if (paDepth < Length) {
            std::memcpy(bytes, Name + paDepth, std::min(KeyBytes, Length - paDepth));
        }
        std::memcpy(&High, bytes, sizeof High);
        std::memcpy(&Low, bytes + sizeof High, sizeof Low);
        High = __builtin_bswap64(High);
        Low = __builtin_bswap32(Low);
    }

    bool KeyBefore(const SortEntry &paOther) const {
        return High < paOther.High || (High == paOther.High && Low < paOther.Low);
    }
    bool SameKey(const SortEntry &paOther) const {
        return High == paOther.High && Low == paOther.Low;
    }
};

void SortFrom(SortEntry *paBegin, SortEntry *paEnd, std::size_t paDepth);

bool KeyBefore(const SortEntry &paLeft, const SortEntry &paRight) {
    return paLeft.KeyBefore(paRight);
}

// Requires: [paBegin, paEnd) sorted by key, every name sharing the first paDepth bytes.
// Effects: each run of equal keys sorted by the bytes after them.
void SortRuns(SortEntry *paBegin, SortEntry *paEnd, std::size_t paDepth) {
    const std::size_t next = paDepth + SortEntry::KeyBytes;
    for (SortEntry *run = paBegin; run != paEnd;) {
        SortEntry *runEnd = run + 1;
        while (runEnd != paEnd && runEnd->SameKey(*run)) {
            ++runEnd;
        }
        // Names that all end within their equal keys are equal: nothing is left to order. One
        // that ends right at the key's end keys as the longer ones do, and sorts first next.
        if (runEnd - run > 1 && std::any_of(run, runEnd, [next](const SortEntry &paEntry) {
                return paEntry.Length > next;
            })) {
            for (SortEntry *entry = run; entry != runEnd; ++entry) {
                if (runEnd - entry > static_cast<std::ptrdiff_t>(prefetchDistance)) {
                    __builtin_prefetch(entry[prefetchDistance].Name + next);
                }
                entry->LoadKey(next);
            }
            SortFrom(run, runEnd, next);
        }
        run = runEnd;
    }
}

// Requires: every name in [paBegin, paEnd) has the same first paDepth bytes, and each entry's
// key holds its bytes at paDepth. Effects: the range in byte order of the names.
// Sorting by keys keeps the comparisons inside the array instead of chasing every name; names
// that share their first bytes cost one pass over them per twelve shared bytes.
void SortFrom(SortEntry *paBegin, SortEntry *paEnd, std::size_t paDepth) {
    if (static_cast<std::size_t>(paEnd - paBegin) <= smallRange) {
        std::sort(paBegin, paEnd, [paDepth](const SortEntry &paLeft, const SortEntry &paRight) {
            return paLeft.View().substr(paDepth) < paRight.View().substr(paDepth);
        });
        return;
    }
    // Names that share all twelve bytes need no sorting by them, as a recorder's often do.
    const bool keysDiffer = std::any_of(paBegin + 1, paEnd, [paBegin](const SortEntry &paEntry) {
        return !paEntry.SameKey(*paBegin);
    });
    if (keysDiffer) {
        std::sort(paBegin, paEnd, KeyBefore);
    }
    SortRuns(paBegin, paEnd, paDepth);
}

// Effects: runs paWork on a second thread while paOwn runs on this one, and returns once both
// are done; on this thread alone when no thread can be had.
template <typename Work, typename Own> void SideBySide(Work paWork, Own paOwn) {
    std::thread helper;
    try {
        helper = std::thread(paWork);
    } catch (const std::system_error &) {
        paWork();
    }
    paOwn();
    if (helper.joinable()) {
        helper.join();
    }
}

// Effects: the entries sorted as SortFrom sorts them from the first byte. A large folder's are
// sorted on two threads, as `sort` uses the processors it has: the entries whose keys come before
// the median key of a sample go first, the others after them, and each share is sorted apart.
void SortAll(SortEntry *paBegin, SortEntry *paEnd) {
    const std::size_t count = static_cast<std::size_t>(paEnd - paBegin);
    if (count < sideBySideFrom) {
        SortFrom(paBegin, paEnd, 0);
        return;
    }
    std::array<SortEntry, sampleCount> samples;
    for (std::size_t sample = 0; sample < sampleCount; ++sample) {
        samples[sample] = paBegin[sample * count / sampleCount];
    }
    SortEntry *const median = samples.data() + sampleCount / 2;
    std::nth_element(samples.data(), median, samples.data() + sampleCount, KeyBefore);
    const SortEntry pivot = *median;
    // Equal keys all fall on one side, so each share holds whole runs.
    SortEntry *const split = std::partition(
        paBegin, paEnd, [&pivot](const SortEntry &paEntry) { return paEntry.KeyBefore(pivot); });
    SideBySide([split, paEnd] { SortFrom(split, paEnd, 0); },
               [paBegin, split] { SortFrom(paBegin, split, 0); });
}

struct DescriptorCloser {
    int Descriptor;
    ~DescriptorCloser() { ::close(Descriptor); }
};

} // namespace

void FolderNames::BlockFree::operator()(char *paBlock) const {
    std::free(paBlock);
}

std::string_view FolderNames::Keep(std::string_view paName, std::uint64_t paInode) {
    const std::size_t needed = sizeof paInode + paName.size();
    if (needed > static_cast<std::size_t>(fBlockEnd - fBlockNext)) {
        const bool first = fBlocks.empty();
        const std::size_t unit = first ? firstBlockSize : blockSize;
        // Rounded up to whole blocks, as aligned_alloc requires.
        const std::size_t size = (needed + unit - 1) / unit * unit;
        std::unique_ptr<char[], BlockFree> block(
            static_cast<char *>(first ? std::malloc(size) : std::aligned_alloc(blockSize, size)));
        if (block == nullptr) {
            throw std::bad_alloc();
        }
        // Only advice: where the system has no huge page to give, small pages serve.
        if (!first)
            ::madvise(block.get(), size, MADV_HUGEPAGE);
        fBlocks.push_back(std::move(block));
        fBlockNext = fBlocks.back().get();
        fBlockEnd = fBlockNext + size;
    }
    std::memcpy(fBlockNext, &paInode, sizeof paInode);
    char *place = fBlockNext + sizeof paInode;
    std::memcpy(place, paName.data(), paName.size());
    fBlockNext += needed;
    return {place, paName.size()};
}

FileIdentity FolderNames::IdentityOf(std::string_view paName) const {
    if (!fInodesKnown) {
        return {};
    }
    std::uint64_t inode = 0;
    std::memcpy(&inode, paName.data() - sizeof inode, sizeof inode);
    return {fDevice, inode};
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
    struct stat folderStatus {};
    if (::fstat(descriptor, &folderStatus) == 0) {
        names.fDevice = static_cast<std::uint64_t>(folderStatus.st_dev);
    }
    // Decided on the first file: a file system lists lstat's inode numbers for all or for none.
    bool inodesChecked = false;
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
            if (!inodesChecked) {
                struct stat status {};
                inodesChecked = true;
                names.fInodesKnown =
                    ::fstatat(descriptor, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                    static_cast<std::uint64_t>(status.st_ino) == entry->d_ino &&
                    status.st_dev == folderStatus.st_dev;
            }
            const std::string_view name = names.Keep(found, entry->d_ino);
            SortEntry &added = entries.emplace_back();
            added.Name = name.data();
            added.Length = static_cast<std::uint32_t>(name.size());
            added.LoadKey(0);
        }
    }
    SortAll(entries.data(), entries.data() + entries.size());
    names.fNames.reserve(entries.size());
    for (const SortEntry &entry : entries) {
        names.fNames.push_back(entry.View());
    }
    return names;
}
