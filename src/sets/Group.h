#pragma once

#include "FileDeletion.h"
#include "FileIdentity.h"
#include "FolderHandle.h"
#include "Kind.h"
#include "ZretazenyZoznam.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One recording: up to four files whose paths share a prefix. A set holds each file's full path
// exactly as given, or none of a kind, with the identity the file had when it was filed and the
// folder they were filed in, held open. The paths are kept as their endings after the prefix, so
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
    // Effects: the identity paKind's file had when it was filed; unknown when the set has none.
    FileIdentity Identity(Kind paKind) const {
        return fIdentities[static_cast<std::size_t>(paKind)];
    }
    // Requires: paPath non-empty and starting with Prefix(). Effects: the file of paKind is paPath,
    // the file that paIdentity names (unknown: it is never deleted).
    void SetFile(Kind paKind, std::u16string_view paPath, FileIdentity paIdentity);
    // Effects: the set holds no file of paKind; the disk is not touched.
    void ClearFile(Kind paKind);

    // Effects: true exactly when the set holds a file of each kind; the disk is not consulted.
    bool IsComplete() const;
    // Effects: true exactly when the set holds no file.
    bool HasNoFile() const;
    // Effects: how many kinds the set holds a file of.
    int FileCount() const;

    // The folder the files were filed in, held open; none when it could not be opened.
    const std::shared_ptr<const FolderHandle> &Folder() const { return fFolder; }
    // Effects: the set's files are looked up and deleted within paFolder.
    void SetFolder(std::shared_ptr<const FolderHandle> paFolder) { fFolder = std::move(paFolder); }

    // Effects: deletes the clip, description, bitmap and JPEG files, in that order, each by its
    // name within the folder held and only while it is still the file filed; a failure does not
    // stop the others. Returns the files that still stand afterwards with the reason (a file
    // changed since it was filed stays, FileChanged), so the caller can tell the user; the set
    // itself is left as it was.
    std::vector<UndeletedFile> DeleteFiles() const;

    // The overview's mark, kept on the set itself so that it goes wherever the set goes and ends
    // with it; OverviewState alone sets it, and unmarks a set that comes back into the ring.
    bool IsMarked() const { return fMarked; }
    void SetMarked(bool paMarked) { fMarked = paMarked; }
    // The reviewer's verdicts, kept on the set so that they leave and come back with it: seen once
    // looked at, kept as evidence, which no delete takes.
    bool IsSeen() const { return fSeen; }
    void SetSeen(bool paSeen) { fSeen = paSeen; }
    bool IsKept() const { return fKept; }
    void SetKept(bool paKept) { fKept = paKept; }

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
    std::array<FileIdentity, Kinds.size()> fIdentities{};                             // by kind
    std::shared_ptr<const FolderHandle> fFolder; // shared with the other sets of the folder
    bool fMarked = false;
    bool fSeen = false;
    bool fKept = false;
};
