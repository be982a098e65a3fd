#pragma once

#include "GroupCollection.h"

#include <QString>

#include <cstdint>
#include <unordered_set>
#include <vector>

// The overview's own state beside the ring: the ring's order copied into positions, so a page's
// sets are found without walking from the head, and the marked sets. The cursor is the window's
// ActiveGroup; this only places it.
class OverviewState {
public:
    bool Shown = false;

    // Effects: the positions follow paRing when a set has joined or left it since the last look.
    void Follow(const GroupCollection &paRing);
    int Count() const { return static_cast<int>(fOrder.size()); }
    // Requires: Follow since the ring last changed. The position of paGroup, or -1 for none.
    int PositionOf(const tGroup *paGroup) const;
    // Requires: 0 <= paPosition < Count().
    tGroup *At(int paPosition) const { return fOrder[static_cast<std::size_t>(paPosition)]; }
    // Requires: 0 <= paPosition < Count(). Returns At(paPosition), the first place the next
    // PositionOf looks.
    tGroup *PlaceAt(int paPosition) const { return At(fLastPosition = paPosition); }
    // The first position of the page holding paPosition.
    static int PageStart(int paPosition);

    bool IsMarked(const tGroup *paGroup) const { return fMarked.count(paGroup) != 0; }
    int MarkedCount() const { return static_cast<int>(fMarked.size()); }
    void Toggle(const tGroup *paGroup);
    // Effects: every set from position paFrom to paTo, both included, in either order, is marked.
    void MarkRange(int paFrom, int paTo);
    void MarkAll();
    void MarkNone() { fMarked.clear(); }
    // Effects: paGroup, leaving the ring, is marked no more.
    void Forget(const tGroup *paGroup) { fMarked.erase(paGroup); }
    // The marked sets in ring order.
    std::vector<tGroup *> MarkedInOrder() const;

private:
    std::vector<tGroup *> fOrder; // the ring's sets by position; not owned
    std::uint64_t fRevision = 0;  // of the ring when fOrder was copied
    bool fFollowed = false;
    mutable int fLastPosition = 0; // where the last look found a set, tried first next time
    std::unordered_set<const tGroup *> fMarked; // members of the ring, not owned
};
