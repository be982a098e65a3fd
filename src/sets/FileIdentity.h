#pragma once

#include <cstdint>

struct stat;

// Which file an entry was when it was filed: its device and inode, as lstat tells them. A path
// can come to name another file (a folder swapped, a file written anew under the name); deleting
// compares this first.
struct FileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0; // 0: not known, which no file on Linux has

    bool IsKnown() const { return Inode != 0; }
    bool operator==(const FileIdentity &paOther) const {
        return Device == paOther.Device && Inode == paOther.Inode;
    }
    bool operator!=(const FileIdentity &paOther) const { return !(*this == paOther); }
};

// Effects: the identity that paStatus describes.
FileIdentity IdentityOf(const struct stat &paStatus);
