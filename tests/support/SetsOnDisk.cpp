/*
 * Writes recordings with reproducible content and builds the set that describes them. A file's
 * bytes follow from its name and size, so a test can compute them again with FileBytes and compare
 * them with what ReadBytes finds after a move.
 */
#include "SetsOnDisk.h"

#include "CutString.h"
#include "SetFiles.h"
#include "Utf16ToUtf8.h"
#include "Utf8ToUtf16.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

std::string FileBytes(const std::string &paName, std::size_t paSize) {
    // A name longer than paSize is cut to fit, so the size holds even then.
    std::string bytes = paName.substr(0, paSize);
    unsigned value = 0;
    // Folds the whole name into the seed, so names that differ only late still tend to get
    // different patterns; unsigned overflow just wraps.
    for (const char character : paName)
        value = value * 31 + static_cast<unsigned char>(character);
    while (bytes.size() < paSize) {
        value = value * 1103515245u + 12345u;
        // Takes the high byte, because the low bits of such a generator repeat after short
        // periods.
        bytes += static_cast<char>(value >> 24);
    }
    return bytes;
}

std::optional<std::string> ReadBytes(const std::string &paPath) {
    std::ifstream file(paPath, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string &paPath, const std::string &paBytes) {
    std::ofstream file(paPath, std::ios::binary | std::ios::trunc);
    file << paBytes;
    // Flushing here brings out a late write error, which the destructor would swallow.
    if (!file.flush())
        throw std::runtime_error("cannot write " + paPath);
}

std::unique_ptr<tGroup> WriteSet(const std::shared_ptr<const FolderHandle> &paFolder,
                                 const std::string &paStem, const std::vector<Kind> &paKinds,
                                 SetSizes paSizes) {
    const std::string name = paStem + ".avi";
    // The prefix is measured on the .avi name even when paKinds has no clip.
    auto set = std::make_unique<tGroup>(
        Utf8ToUtf16(paFolder->Path() + name.substr(0, NamePrefixLength(name))));
    for (const Kind kind : paKinds) {
        const std::string file =
            paStem + "." + std::string(Kinds[static_cast<std::size_t>(kind)].Name);
        const std::string path = paFolder->Path() + file;
        WriteBytes(path, FileBytes(file, kind == Kind::Avi ? paSizes.Clip : paSizes.Other));
        // Has to follow the write, since the identity is read from the file on disk.
        SetFileAsOnDisk(*set, kind, Utf8ToUtf16(path));
    }
    set->SetFolder(paFolder);
    return set;
}

std::string NameOf(const tGroup &paSet, Kind paKind) {
    const std::string path = Utf16ToUtf8(paSet.File(paKind));
    // Without a slash, rfind gives npos, and adding 1 wraps to 0, so the whole path is returned.
    return path.substr(path.rfind('/') + 1);
}
