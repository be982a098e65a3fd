#pragma once

#include "FileIdentity.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The names of the regular files directly in one folder, sorted by their bytes. The names stand
// packed in a few large blocks that the object owns; a folder may hold a million of them, so no
// name gets an allocation of its own. Memory: the names' bytes plus 16 bytes a name, and 24 more
// a name while Read sorts them. Each name's inode number is kept beside it, 8 bytes a name.
class FolderNames {
public:
    FolderNames() = default;
    FolderNames(FolderNames &&) = default;
    FolderNames &operator=(FolderNames &&) = default;

    // Effects: reads the folder at paFolder (its path's bytes); folders, symbolic links and special
    // files are left out, as `find -type f` leaves them out, and so is every name that paKeep
    // refuses (with none, none is). paError becomes 0, or the errno value that says why the folder
    // cannot be listed (the names are then none).
    static FolderNames Read(const std::string &paFolder, int &paError,
                            bool (*paKeep)(std::string_view) = nullptr);

    // The names in byte order; each views bytes this object owns and keeps while it lives.
    const std::vector<std::string_view> &Sorted() const { return fNames; }
    // Requires: paName one of Sorted(). Effects: the identity its file had when listed, from the
    // listing itself; unknown where the file system's listing does not tell lstat's inodes.
    FileIdentity IdentityOf(std::string_view paName) const;

private:
    // Effects: a lasting copy of paName, with paInode kept just before it.
    std::string_view Keep(std::string_view paName, std::uint64_t paInode);

    struct BlockFree {
        void operator()(char *paBlock) const;
    };
    std::vector<std::unique_ptr<char[], BlockFree>> fBlocks; // owns every name's bytes
    char *fBlockNext = nullptr; // where the next name goes in the last block
    char *fBlockEnd = nullptr;
    std::vector<std::string_view> fNames;
    std::uint64_t fDevice = 0;
    // Whether the listing's inode numbers are lstat's: overlay file systems may list others.
    bool fInodesKnown = false;
};
