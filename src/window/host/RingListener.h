#pragma once

#include <memory>
#include <string>
#include <vector>

class tGroup;

// Told of every file that leaves the ring, with its set or alone, however it goes (Delete, the
// overview's delete, a live folder, opening other files), of files written again in place, and of
// sets that come back (undo). The window tells every listener, each the same.
class RingListener {
public:
    // Effects: what is held for paFiles is let go; they may still be read while the call lasts.
    virtual void FilesLeaving(const std::vector<std::u16string> &paFiles) = 0;
    // Effects: what was read of paFiles is read again when next wanted.
    virtual void FilesRewritten(const std::vector<std::u16string> & /*paFiles*/) {}
    // Effects: paSets, about to come back into the ring, are made as new sets come.
    virtual void SetsReturning(const std::vector<std::unique_ptr<tGroup>> & /*paSets*/) {}
    // Effects: sets may have joined the ring: a live folder filed files, or undo put sets back.
    virtual void SetsJoined() {}
    // Effects: every set left the ring at once (other files are opened): nothing held stays.
    virtual void RingCleared() {}

protected:
    ~RingListener() = default;
};
