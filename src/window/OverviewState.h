#pragma once

#include "GroupCollection.h"

#include <cstdint>
#include <memory>
#include <vector>

// The overview's own state beside the ring: the ring's order copied into positions, so a page's
// sets are found without walking from the head, and the marks. A mark lives on its set
// (tGroup::IsMarked): whatever takes a set out of the ring takes its mark along, and a set freed
// leaves no mark behind for one made later in its place. Every look follows the ring first. The
// cursor is the window's ActiveGroup; this only places it.
class OverviewState {
public:
    // paRing outlives this; it is followed, not owned.
    explicit OverviewState(const GroupCollection &paRing) : fRing(paRing) {}

    int Count();
    // The position of paGroup, or -1 for none or a set not in the ring.
    int PositionOf(const tGroup *paGroup);
    // Requires: 0 <= paPosition < Count().
    tGroup *At(int paPosition);
    // Requires: 0 <= paPosition < Count(). Returns At(paPosition), the first place the next
    // PositionOf looks.
    tGroup *PlaceAt(int paPosition);
    // The first position of the page holding paPosition.
    static int PageStart(int paPosition);

    // How many sets of the ring are marked; counted again once the ring has changed.
    int MarkedCount();
    // Requires: paGroup in the ring. Effects: marked when it was not, else unmarked.
    void Toggle(tGroup &paGroup);
    // Effects: every set from position paFrom to paTo, both included, in either order, is marked.
    void MarkRange(int paFrom, int paTo);
    void MarkAll();
    void MarkNone();
    // The marked sets in ring order.
    std::vector<tGroup *> MarkedInOrder();
    // Effects: paSets, about to come back into the ring, are unmarked: a mark lasts while its set
    // stands in the ring, and a set comes back as new sets come, unmarked.
    static void Unmark(const std::vector<std::unique_ptr<tGroup>> &paSets);

private:
    // Effects: the positions follow the ring when a set has joined or left it since the last look.
    void Follow();
    void Mark(tGroup &paGroup, bool paMarked);

    const GroupCollection &fRing;
    std::vector<tGroup *> fOrder; // the ring's sets by position; not owned
    std::uint64_t fRevision = 0;  // of the ring when fOrder was copied
    bool fFollowed = false;
    int fLastPosition = 0; // where the last look found a set, tried first next time
    int fMarkedCount = -1; // of fOrder's sets, or -1 until counted
};
