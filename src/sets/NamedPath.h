#pragma once

#include <string>

// What a path named on a command line, or dropped, stands for. Both programs take names by the
// same rules: the system decides what a name names, as it does for every other program given it,
// so a symbolic link followed by ".." leads to the link's target's parent; the path kept for it is
// full and plain, without ".", ".." or empty components, and still names that file.
struct NamedPath {
    enum class Type { File, Folder, Refused };
    Type What = Type::Refused;
    // File and Folder: the full plain path ("/" for the root); a symbolic link that no ".."
    // follows stays as named. Refused: empty.
    std::string Path;
    int Error = 0; // Refused: the errno value of looking it up, or 0: neither a file nor a folder
};

// The reason given for a name that is neither a regular file nor a folder.
inline constexpr const char *NeitherFileNorFolder = "not a regular file or folder";

// Requires: paName absolute, or paWorkingFolder a full path. Effects: looks paName up against
// paWorkingFolder, following symbolic links: a regular file or a folder is taken, anything else,
// or a name that cannot be looked up (the empty name among them), is refused with its reason. A
// trailing '/' or "/." asks for a folder, so a file named so is refused (ENOTDIR).
NamedPath LookUpNamedPath(const std::string &paName, const std::string &paWorkingFolder);
