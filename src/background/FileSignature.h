#pragma once

#include <QString>

#include <sys/stat.h>

// What tells a file's content changed since it was read: the same file, size and times.
struct FileSignature {
    bool Valid = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified{};
    timespec Changed{};

    // True when both are valid and alike in every field.
    bool Matches(const FileSignature &paOther) const;
};

// The signature of paPath as it is now; not valid when it cannot be looked at. May wait as long as
// the file system does, so it is taken off the window's thread.
FileSignature SignatureOf(const QString &paPath);
