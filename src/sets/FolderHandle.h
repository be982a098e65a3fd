#pragma once

#include "FileIdentity.h"

#include <memory>
#include <string>

// A folder held open from the moment its files are filed, so that they are later looked up and
// deleted by name within this very folder, wherever it has moved and whatever now stands at its
// path. The sets of the folder share one handle; the last to go closes it.
class FolderHandle {
public:
    // Effects: opens the folder at paPath (a path's bytes, ending in '/' or not) for lookups only,
    // following links on the way as the path was named. Returns none when it cannot be opened,
    // with paError the errno value that says why.
    static std::shared_ptr<const FolderHandle> Open(const std::string &paPath, int &paError);

    ~FolderHandle();
    FolderHandle(const FolderHandle &) = delete;
    FolderHandle &operator=(const FolderHandle &) = delete;

    // The descriptor, valid while the handle lives: for the *at calls.
    int Descriptor() const { return fDescriptor; }
    // The path it was opened at, with its closing '/'.
    const std::string &Path() const { return fPath; }
    // Effects: the identity of the entry paName directly in the folder, links not followed;
    // unknown when there is none or it cannot be looked up.
    FileIdentity IdentityOf(const std::string &paName) const;

private:
    FolderHandle(int paDescriptor, std::string paPath);

    int fDescriptor; // owned
    std::string fPath;
};
