#pragma once

#include "FolderHandle.h"
#include "Group.h"
#include "Kind.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Recordings written for a test that moves them, each file with bytes of its own so that a file
// cut short or swapped for another shows.

// Effects: paSize bytes that start with paName and go on in a pattern paName decides.
std::string FileBytes(const std::string &paName, std::size_t paSize);

// Effects: the bytes of the file at paPath, or none when nothing readable stands there.
std::optional<std::string> ReadBytes(const std::string &paPath);

// Effects: a new file at paPath holding paBytes, or the test's own file there written anew.
void WriteBytes(const std::string &paPath, const std::string &paBytes);

// The size of a test recording's clip and of each of its other files.
struct SetSizes {
    std::size_t Clip = 300 * 1024;
    std::size_t Other = 20 * 1024;
};

// Effects: writes paStem + "." + kind into paFolder for each of paKinds, holding FileBytes of its
// name as big as paSizes says; returns the set filing makes of them, paFolder held.
std::unique_ptr<tGroup>
WriteSet(const std::shared_ptr<const FolderHandle> &paFolder, const std::string &paStem,
         const std::vector<Kind> &paKinds = {Kind::Avi, Kind::Xml, Kind::Bmp, Kind::Jpg},
         SetSizes paSizes = {});

// Effects: the name, within its folder, of paSet's file of paKind.
std::string NameOf(const tGroup &paSet, Kind paKind);
