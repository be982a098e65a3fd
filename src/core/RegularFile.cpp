/*
 * Opens a file by name, then asks the open descriptor, not the name again, what it is, so a rename
 * in between cannot make the check and the reading concern different files. A refusal leaves
 * fDescriptor at -1 and its reason in fRefusal, which NotRegularText puts into words. The
 * constructor closes a refused descriptor itself, so the destructor has only an accepted one to
 * close.
 */
#include "RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Meant for modes that are not regular; a regular one would come out as Other.
RegularFile::Refusal RefusalOf(mode_t paMode) {
    if (S_ISDIR(paMode))
        return RegularFile::Refusal::Folder;
    if (S_ISFIFO(paMode))
        return RegularFile::Refusal::Pipe;
    if (S_ISSOCK(paMode))
        return RegularFile::Refusal::Socket;
    if (S_ISCHR(paMode) || S_ISBLK(paMode))
        return RegularFile::Refusal::Device;
    return RegularFile::Refusal::Other;
}
} // namespace

RegularFile::RegularFile(const QByteArray &paName) {
    // Without O_NONBLOCK a pipe's opening waits for a writer, for good if none comes. On a regular
    // file the flag changes nothing.
    int descriptor;
    // A signal may interrupt the opening; that is no failure, so it is tried again.
    do {
        descriptor = ::open(paName.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    struct stat status {};
    if (descriptor < 0) {
        // errno is saved first, for the stat below may overwrite it.
        fError = errno;
        // A socket cannot be opened at all (ENXIO); it is named for what it is all the same.
        fRefusal = ::stat(paName.constData(), &status) == 0 && !S_ISREG(status.st_mode)
                       ? RefusalOf(status.st_mode)
                       : Refusal::CannotOpen;
        return;
    }
    if (::fstat(descriptor, &status) != 0) {
        fError = errno;
        fRefusal = Refusal::CannotOpen;
        ::close(descriptor);
        return;
    }
    if (!S_ISREG(status.st_mode)) {
        fRefusal = RefusalOf(status.st_mode);
        ::close(descriptor);
        return;
    }
    fDescriptor = descriptor;
    // A snapshot: the file may grow or shrink later.
    fSize = status.st_size;
}

RegularFile::~RegularFile() {
    if (fDescriptor >= 0)
        ::close(fDescriptor);
}

QString NotRegularText(RegularFile::Refusal paRefusal) {
    switch (paRefusal) {
    case RegularFile::Refusal::Folder:
        return QStringLiteral("it is a folder, not a regular file");
    case RegularFile::Refusal::Pipe:
        return QStringLiteral("it is a named pipe, not a regular file");
    case RegularFile::Refusal::Socket:
        return QStringLiteral("it is a socket, not a regular file");
    case RegularFile::Refusal::Device:
        return QStringLiteral("it is a device, not a regular file");
    case RegularFile::Refusal::None:
    case RegularFile::Refusal::CannotOpen:
    case RegularFile::Refusal::Other:
        break;
    }
    return QStringLiteral("it is not a regular file");
}
