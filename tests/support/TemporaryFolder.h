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

// Effects: sets or clears the immutable attribute of the folder at paPath, which stops even root
// from unlinking in it. False where the file system refuses it.
bool SetImmutable(const std::string &paPath, bool paImmutable);
