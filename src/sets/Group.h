#pragma once

#include "FileDeletion.h"
#include "Kind.h"
#include "ZretazenyZoznam.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// One recording: up to four files whose paths share a prefix. A set holds each file's full path
// exactly as given, or none of a kind. The paths are kept as their endings after the prefix, so
// that a million files cost their names' ends and not their folders four times over.
class tGroup : public tBaseItem {
public:
    // Effects: a set of paPrefix that holds no file.
    explicit tGroup(std::u16string paPrefix = {});

    // The start that every file's path shares; it never changes, nor moves in memory.
    const std::u16string &Prefix() const { return fPrefix; }

    // Effects: the path of the file of paKind, or an empty path when the set has none.
    std::u16string File(Kind paKind) const;
    std::u16string AviFile() const { return File(Kind::Avi); }
    std::u16string XmlFile() const { return File(Kind::Xml); }
    std::u16string BmpFile() const { return File(Kind::Bmp); }
    std::u16string JpgFile() const { return File(Kind::Jpg); }
    // Effects: whether the set holds a file of paKind.
    bool HasFile(Kind paKind) const { return Length(paKind) != NoFile; }
    // Effects: whether the file of paKind is exactly paPath; nothing is copied.
    bool HoldsFile(Kind paKind, std::u16string_view paPath) const;
    // Requires: paPath non-empty and starting with Prefix(). Effects: the file of paKind is paPath.
    void SetFile(Kind paKind, std::u16string_view paPath);
    // Effects: the set holds no file of paKind; the disk is not touched.
    void ClearFile(Kind paKind);

    // Effects: true exactly when the set holds a file of each kind; the disk is not consulted.
    bool IsComplete() const;
    // Effects: true exactly when the set holds no file.
    bool HasNoFile() const;
    // Effects: how many kinds the set holds a file of.
    int FileCount() const;

    // Effects: deletes the clip, description, bitmap and JPEG files, in that order; a failure
    // does not stop the others. Returns the files that still exist afterwards with the reason, so
    // the caller can tell the user; the set itself is left as it was.
    std::vector<UndeletedFile> DeleteFiles() const;

private:
    static constexpr std::uint32_t NoFile = std::numeric_limits<std::uint32_t>::max();

    std::uint32_t Length(Kind paKind) const { return fLengths[static_cast<std::size_t>(paKind)]; }
    // Effects: where the ending of paKind's file starts (or would start) in fEndings.
    std::size_t EndingStart(Kind paKind) const;
    std::u16string_view Ending(Kind paKind) const;

    std::u16string fPrefix;
    // The endings after fPrefix of the files held, one after another in kind order.
    std::u16string fEndings;
    std::array<std::uint32_t, Kinds.size()> fLengths{NoFile, NoFile, NoFile, NoFile}; // by kind
};
