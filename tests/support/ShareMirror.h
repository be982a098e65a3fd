#pragma once

#include "ShareHolds.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

struct fuse_lowlevel_ops;

// A passthrough of one flat folder, the backing folder, as a FUSE low-level file system: the
// entries directly in it, looked up, listed, opened, read, written, created, renamed and
// deleted there; folders inside it are not entered. Nothing is cached by the kernel: entries
// and attributes time out at once and files are opened for direct input and output, so a file
// the test writes into the backing folder shows at once. Reads and deletions pass ShareHolds.
class ShareMirror {
public:
    // Requires paBacking to be an open descriptor of the backing folder; the caller owns it and
    // paHolds, and keeps both open and alive while a session uses the mirror.
    ShareMirror(int paBacking, ShareHolds &paHolds);

    // The operations of a session whose user data is a ShareMirror.
    static const fuse_lowlevel_ops &Operations();

    int Backing() const { return fBacking; }
    ShareHolds &Holds() const { return fHolds; }

    // The inode number that stands for paName, made when it has none yet.
    std::uint64_t InodeOf(const std::string &paName);
    // The name paInode stands for; none for the root or an inode whose entry went.
    std::optional<std::string> NameOf(std::uint64_t paInode) const;
    // Effects: paName's entry is gone; its inode number stands for nothing from now on.
    void Forget(const std::string &paName);
    // Effects: paName's inode number stands for paNewName, whose own one stands for nothing.
    void Renamed(const std::string &paName, const std::string &paNewName);

private:
    const int fBacking;
    ShareHolds &fHolds;
    mutable std::mutex fMutex;
    std::map<std::string, std::uint64_t> fInodes;
    std::map<std::uint64_t, std::string> fNames;
    std::uint64_t fNextInode;
};
