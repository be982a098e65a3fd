/*
 * Reads a still's bytes through one descriptor, which the constructor either obtains or throws
 * for, so the read methods can rely on an open file. Whole and partial reads share one loop of
 * positional reads, where a short count means the file ended and a system error throws. No read
 * position is kept, so reads may come in any order.
 */
#include "StillFile.h"

#include "FileNameBytes.h"
#include "StillFailure.h"

#include <QCoreApplication>

#include <cerrno>
#include <unistd.h>

StillFile::StillFile(const QString &paPath) : fPath(paPath), fFile(FileNameBytes(paPath)) {
    switch (fFile.Why()) {
    case RegularFile::Refusal::None:
        return;
    case RegularFile::Refusal::CannotOpen:
        ThrowCannotOpen(fPath, qt_error_string(fFile.Error()));
    case RegularFile::Refusal::Folder:
        // The text Qt's own file class gives for a folder.
        ThrowCannotOpen(fPath,
                        QCoreApplication::translate("QIODevice", "file to open is a directory"));
    default:
        ThrowNotRegular(fPath, fFile.Why());
    }
}

QByteArray StillFile::ReadAll() {
    QByteArray content(Size(), Qt::Uninitialized);
    qint64 filled = ReadUpTo(0, content.size(), content.data());
    // The file may have shrunk since it was opened: the unfilled tail holds uninitialized bytes
    // and is cut off.
    if (filled < content.size()) {
        content.truncate(filled);
        return content;
    }
    // The file may have grown since it was opened.
    char more[16384];
    // Opened at 100 bytes and now 150, the first pass appends 50 and the next, at offset 150,
    // reads 0 and ends.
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
        const ssize_t count = ::pread(fFile.Descriptor(), paTarget + filled,
                                      static_cast<size_t>(paLength - filled), paOffset + filled);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            ThrowCannotOpen(fPath, qt_error_string(errno));
        }
        if (count == 0)
            break;
        filled += count;
    }
    return filled;
}
