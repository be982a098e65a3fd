#include "DescriptionLimits.h"
#include "DescriptionReader.h"

#include "DescriptionBuilder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Description Unreadable(const std::string &paWhat) {
    Description description;
    DescriptionBuilder(description).Fail(DescriptionStatus::Unreadable, 0, paWhat);
    return description;
}

// Closes the file it holds when it goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int paDescriptor) : fDescriptor(paDescriptor) {}
    ~FileDescriptor() {
        if (fDescriptor >= 0) {
            ::close(fDescriptor);
        }
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int Get() const { return fDescriptor; }

private:
    int fDescriptor;
};

} // namespace

Description ReadDescriptionFile(const std::string &paPath) {
    // Not blocking: a FIFO named like a description must not hold the reader up.
    const FileDescriptor file(::open(paPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.Get() < 0) {
        return Unreadable(std::strerror(errno));
    }
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0) {
        return Unreadable(std::strerror(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        return Unreadable("not a regular file");
    }
    // One byte beyond the bound tells a file that goes on from one that ends there. The size
    // given is only a start: the file may grow while it is read.
    const std::size_t most = DescriptionFileBytes + 1;
    std::string bytes;
    bytes.resize(std::min<std::size_t>(static_cast<std::size_t>(status.st_size) + 1, most));
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() == most) {
                break;
            }
            bytes.resize(std::min(most, bytes.size() * 2));
        }
        const ssize_t count = ::read(file.Get(), bytes.data() + filled, bytes.size() - filled);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Unreadable(std::strerror(errno));
        }
        if (count == 0) {
            break;
        }
        filled += static_cast<std::size_t>(count);
    }
    bytes.resize(filled);
    std::uint64_t fileBytes = filled;
    if (filled > DescriptionFileBytes) {
        bytes.resize(DescriptionFileBytes);
        // The file's size as it stands; it may still be growing.
        fileBytes = std::max<std::uint64_t>(static_cast<std::uint64_t>(status.st_size), filled);
    }
    return ReadDescriptionStart(bytes, fileBytes);
}
