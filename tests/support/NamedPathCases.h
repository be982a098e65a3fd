#pragma once

#include "TemporaryFolder.h"

#include <string>
#include <vector>

// Names as a user gives them on a command line or drops them, each with what it must stand for,
// in a folder tree made for them; the window and orvanta-sets are held to the same table.
struct NamedPathCase {
    enum class Outcome { File, Folder, Refused };
    std::string Name;
    Outcome What;
    std::string Path; // File, Folder: the full plain path it is taken as
    // File: Path; Folder: its recording files as listed, full paths in byte order; Refused: none.
    std::vector<std::string> Files;
    int Error = 0; // Refused: the errno value, or 0 for neither a regular file nor a folder
};

// A tree of a working folder and what its names reach: folders, a file, a link to each, a pipe.
class NamedPathTree {
public:
    // Throws std::runtime_error when the tree cannot be made.
    NamedPathTree();

    // The folder that relative names are taken against.
    const std::string &WorkingFolder() const { return fWorking; }
    // Relative, absolute, ".", "..", through a link then "..", trailing '/', empty, missing and a
    // named pipe, among others.
    const std::vector<NamedPathCase> &Cases() const { return fCases; }

private:
    TemporaryFolder fFolder; // owns the tree
    std::string fWorking;
    std::vector<NamedPathCase> fCases;
};
