#pragma once

#include "RegularFile.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// A still's file, open for reading. Each read goes to the file itself: nothing is kept between
// reads, nothing is read ahead. Opening never waits on a pipe or a device (RegularFile.h).
class StillFile {
public:
    // Throws PlatformError("Cannot open file \"<path>\". <system reason>"), also for a folder,
    // and a still that is not a regular file "cannot be shown" (StillFailure.h).
    explicit StillFile(const QString &paPath);
    StillFile(const StillFile &) = delete;
    StillFile &operator=(const StillFile &) = delete;

    const QString &Path() const { return fPath; }
    // The file's size when it was opened.
    qint64 Size() const { return fFile.Size(); }

    // Everything from the start to the end of the file, however long it is by now. Throws
    // PlatformError as opening does when reading fails.
    QByteArray ReadAll();

    // Reads paLength bytes from paOffset into paTarget. Requires paOffset >= 0 and paLength >= 0.
    // Returns false when the file ends before them; throws as ReadAll does.
    bool ReadAt(qint64 paOffset, qint64 paLength, char *paTarget);

private:
    // Reads from paOffset into paTarget until paLength bytes or the end of the file, whichever
    // comes first, and returns how many it read.
    qint64 ReadUpTo(qint64 paOffset, qint64 paLength, char *paTarget);

    QString fPath;
    RegularFile fFile; // owns the descriptor
};
