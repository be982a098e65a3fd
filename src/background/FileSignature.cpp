/*
 * Snapshots a file's identity, size and times with one stat call and compares two snapshots; a
 * failed one matches nothing, not even another failure.
 */
#include "FileSignature.h"

#include "FileNameBytes.h"

bool FileSignature::Matches(const FileSignature &paOther) const {
    return Valid && paOther.Valid && Device == paOther.Device && Inode == paOther.Inode &&
           Size == paOther.Size && Modified.tv_sec == paOther.Modified.tv_sec &&
           Modified.tv_nsec == paOther.Modified.tv_nsec &&
           Changed.tv_sec == paOther.Changed.tv_sec && Changed.tv_nsec == paOther.Changed.tv_nsec;
}

FileSignature SignatureOf(const QString &paPath) {
    struct stat status {};
    if (::stat(FileNameBytes(paPath).constData(), &status) != 0)
        return {};
    // The status change time moves even when a writer sets the modification time back, so such a
    // rewrite still shows.
    return {true, status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}
