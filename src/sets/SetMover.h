#pragma once

#include "FolderHandle.h"
#include "Group.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// Moving sets with all their files into a folder, the reviewer's way of handing a recording on,
// and moving the latest batch back. Names are kept and nothing is ever written over. A set moves
// whole or stays whole where it is, and a file moves only while it is still the file filed.
// Within one file system each file is renamed. Across file systems each file is copied under a
// temporary name in the target (TemporaryStart ... TemporaryEnd), the batch is flushed once,
// renamed into place, the target folder flushed, and only then are the originals deleted: a crash
// at any moment leaves every file whole in one place or in both, never under its final name in
// part. Synchronous and thread-agnostic: the caller decides on which thread it runs.

// A file that did not move with its set, or an original left behind, with the reason.
struct UnmovedFile {
    std::u16string Path; // where the file stands (or stood, for ENOENT)
    int Error;           // the errno value, FileChanged or NotRegularFile

    bool operator==(const UnmovedFile &paOther) const {
        return Path == paOther.Path && Error == paOther.Error;
    }
};

// The reason for an entry that is not a regular file (a link, a folder, a pipe): it is not moved.
inline constexpr int NotRegularFile = -2;

// A copy under way is named TemporaryStart, some letters and digits, TemporaryEnd; one left
// standing was cut short by a crash and may go.
inline constexpr std::string_view TemporaryStart = ".orvanta-move-";
inline constexpr std::string_view TemporaryEnd = ".part";
// Effects: whether paName is a name a copy under way is given.
bool IsMoveTemporary(std::string_view paName);

// What became of one set of a batch.
struct SetMove {
    // Owned: moved, the set where it now stands (its files' identities there, the target held);
    // stayed, the set as it was given.
    std::unique_ptr<tGroup> Set;
    bool Moved = false;
    // Moved: the folder it came from, held, and its path as the set's prefix began there; undo
    // puts the set back there.
    std::shared_ptr<const FolderHandle> From;
    std::u16string FromFolder;
    // Stayed: why, file by file. Moved: the files that no longer stood when the move began
    // (ENOENT), and any original that could not be deleted after its copy was in place.
    std::vector<UnmovedFile> Unmoved;
};

// Writes a copy's bytes as write(2) does; tests make the disk fail through it.
using WriteFunction = ssize_t (*)(int paFile, const void *paBytes, std::size_t paCount);

struct MoveOptions {
    // Called on the moving thread after every ProgressEvery files handled (renamed, copied, or
    // left where they stand) and once all are: the files handled so far and of the batch.
    std::function<void(std::size_t paHandled, std::size_t paTotal)> Progress;
    std::size_t ProgressEvery = 100;
    WriteFunction Write = nullptr; // none: write(2)
};

// Requires: every set's files lie in one folder, as filing leaves them. Effects: opens paTarget
// (a path's bytes) once and moves each set there by the rules above. Returns one SetMove per set,
// in order; when paTarget cannot be opened every file stays with the reason.
std::vector<SetMove> MoveSets(std::vector<std::unique_ptr<tGroup>> paSets,
                              const std::string &paTarget, const MoveOptions &paOptions = {});

// Effects: moves every moved set of paBatch back into its From folder by the same rules; a set
// that had stayed is handed back as it was, stayed, with nothing unmoved. Returns one SetMove per
// entry, in order: moved back, From is the folder it was moved to.
std::vector<SetMove> UndoMove(std::vector<SetMove> paBatch, const MoveOptions &paOptions = {});
