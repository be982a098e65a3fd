#pragma once

#include <set>
#include <string>

// A fresh folder for one test, removed with everything in it afterwards. Its path holds no
// underscore, even where TMPDIR does, so every prefix a test files beneath it comes from the names
// the test chooses and two tests never share one.
class TemporaryFolder {
public:
    // Throws std::runtime_error when no folder can be made.
    TemporaryFolder();
    // Effects: the folder is made in paBase (a folder's path) instead.
    explicit TemporaryFolder(const std::string &paBase);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;

    const std::string &Path() const { return fPath; }

    // Effects: creates a regular file at paRelative (and the folders on its way) holding
    // paRelative itself; returns its full path.
    std::string MakeFile(const std::string &paRelative) const;

    // Every entry beneath the folder, relative to it and marked "file ", "dir  " or "link ";
    // symbolic links are listed and never followed.
    std::set<std::string> Listing() const;

private:
    std::string fPath;
};

// Keeps every entry of the folder at paPath from being removed while it lives: the folder is
// read-only for an ordinary user and immutable for root, who unlinks in read-only folders too.
// Locked() is false where that cannot be done (the file system refuses the immutable attribute).
class FolderLock {
public:
    explicit FolderLock(std::string paPath);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    bool Locked() const { return fLocked; }

private:
    std::string fPath;
    bool fImmutable = false;
    bool fLocked = false;
};
