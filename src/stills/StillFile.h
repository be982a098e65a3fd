#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// A still's file, open for reading. Each read goes to the file itself: nothing is kept between
// reads, nothing is read ahead. Owns its descriptor and closes it when it goes.
class StillFile {
public:
    // Throws PlatformError("Cannot open file \"<path>\". <system reason>"), also for a folder.
    explicit StillFile(const QString &paPath);
    ~StillFile();
    StillFile(const StillFile &) = delete;
    StillFile &operator=(const StillFile &) = delete;

    // The file's size when it was opened.
    qint64 Size() const { return fSize; }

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
    [[noreturn]] void ThrowCannotRead(const QString &paReason) const;

    QString fPath;
    int fDescriptor = -1;
    qint64 fSize = 0;
};
