/*
 * Reads a file through one descriptor that is opened by the constructor and held until
 * destruction, so replacing the path's entry later does not change which file is read. Both read
 * methods pass explicit offsets to pread, so they share no file position and can be called in any
 * order. System errors reach the caller as PlatformError.
 */
#include "StillFile.h"

#include "PlatformError.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QByteArray StillFileName(const QString &paPath) {
    return QFile::encodeName(paPath);
}

StillFile::StillFile(const QString &paPath) : fPath(paPath) {
    do {
        fDescriptor = ::open(StillFileName(paPath).constData(), O_RDONLY | O_CLOEXEC);
    } while (fDescriptor < 0 && errno == EINTR);
    if (fDescriptor < 0)
        ThrowCannotRead(errno);
    struct stat status {};
    if (::fstat(fDescriptor, &status) != 0) {
        // Saved first, because close may overwrite errno. The destructor does not run when a
        // constructor throws, so the descriptor must be closed here.
        const int error = errno;
        ::close(fDescriptor);
        ThrowCannotRead(error);
    }
    // Opening a folder read-only succeeds, so it has to be refused separately.
    if (S_ISDIR(status.st_mode)) {
        ::close(fDescriptor);
        // The text Qt's own file class gives for a folder.
        throw PlatformError(QStringLiteral("Cannot open file \"%1\". %2")
                                .arg(fPath, QCoreApplication::translate(
                                                "QIODevice", "file to open is a directory")));
    }
    fSize = status.st_size;
}

StillFile::~StillFile() {
    ::close(fDescriptor);
}

QByteArray StillFile::ReadAll() {
    // Sized for the file as it was opened, grown if it has grown since.
    QByteArray content(fSize > 0 ? fSize : 4096, Qt::Uninitialized);
    qint64 filled = 0;
    for (;;) {
        // A full buffer does not prove the end, only a read of 0 does: a 10-byte file fills 10,
        // grows the buffer to 20, reads 0 and is cut back to 10.
        if (filled == content.size())
            content.resize(content.size() * 2);
        const ssize_t count = ::pread(fDescriptor, content.data() + filled,
                                      static_cast<size_t>(content.size() - filled), filled);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            ThrowCannotRead(errno);
        }
        if (count == 0)
            break;
        filled += count;
    }
    content.truncate(filled);
    return content;
}

bool StillFile::ReadAt(qint64 paOffset, qint64 paLength, char *paTarget) {
    qint64 filled = 0;
    while (filled < paLength) {
        const ssize_t count = ::pread(fDescriptor, paTarget + filled,
                                      static_cast<size_t>(paLength - filled), paOffset + filled);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            ThrowCannotRead(errno);
        }
        // The file ends before paLength bytes; those already read stay in paTarget.
        if (count == 0)
            return false;
        filled += count;
    }
    return true;
}

void StillFile::ThrowCannotRead(int paError) const {
    throw PlatformError(
        QStringLiteral("Cannot open file \"%1\". %2").arg(fPath, qt_error_string(paError)));
}
