/*
 * Reads a still's file through one descriptor, held from constructor to destructor. Both public
 * reads go through ReadUpTo, which gives pread an explicit offset, so no file position carries
 * over between calls. Failures end in ThrowCannotRead, which joins path and reason into a
 * PlatformError.
 */
#include "StillFile.h"

#include "FileNameBytes.h"

#include "PlatformError.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

StillFile::StillFile(const QString &paPath) : fPath(paPath) {
    do {
        fDescriptor = ::open(FileNameBytes(paPath).constData(), O_RDONLY | O_CLOEXEC);
    } while (fDescriptor < 0 && errno == EINTR);
    if (fDescriptor < 0)
        ThrowCannotRead(qt_error_string(errno));
    struct stat status {};
    if (::fstat(fDescriptor, &status) != 0) {
        // Saved because close may overwrite errno. A constructor that throws runs no destructor,
        // so the descriptor is closed by hand.
        const int error = errno;
        ::close(fDescriptor);
        ThrowCannotRead(qt_error_string(error));
    }
    if (S_ISDIR(status.st_mode)) {
        ::close(fDescriptor);
        // The text Qt's own file class gives for a folder.
        ThrowCannotRead(QCoreApplication::translate("QIODevice", "file to open is a directory"));
    }
    fSize = status.st_size;
}

StillFile::~StillFile() {
    ::close(fDescriptor);
}

QByteArray StillFile::ReadAll() {
    QByteArray content(fSize, Qt::Uninitialized);
    qint64 filled = ReadUpTo(0, content.size(), content.data());
    // The file has shrunk since it was opened: the unfilled, uninitialized tail is cut off.
    if (filled < content.size()) {
        content.truncate(filled);
        return content;
    }
    // The file may have grown since it was opened.
    char more[16384];
    // With 20000 bytes added, the rounds append 16384 and 3616, then a count of 0 ends the loop.
    for (qint64 count; (count = ReadUpTo(filled, sizeof more, more)) > 0; filled += count)
        content.append(more, count);
    return content;
}

bool StillFile::ReadAt(qint64 paOffset, qint64 paLength, char *paTarget) {
    return ReadUpTo(paOffset, paLength, paTarget) == paLength;
}

qint64 StillFile::ReadUpTo(qint64 paOffset, qint64 paLength, char *paTarget) {
    qint64 filled = 0;
    while (filled < paLength) {
        // pread may deliver less than asked for, so each round continues after the bytes already
        // filled.
        const ssize_t count = ::pread(fDescriptor, paTarget + filled,
                                      static_cast<size_t>(paLength - filled), paOffset + filled);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            ThrowCannotRead(qt_error_string(errno));
        }
        if (count == 0)
            break;
        filled += count;
    }
    return filled;
}

void StillFile::ThrowCannotRead(const QString &paReason) const {
    throw PlatformError(
        QStringLiteral("Cannot open file \"%1\". %2").arg(DisplayFileName(fPath), paReason));
}
