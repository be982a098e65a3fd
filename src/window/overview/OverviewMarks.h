#pragma once

#include "RingOrder.h"

#include <cstdint>
#include <memory>
#include <vector>

// The overview's marks. A mark lives on its set (tGroup::IsMarked): whatever takes a set out of
// the ring takes its mark along, and a set freed leaves no mark behind for one made later in its
// place. The count follows the ring whose positions each call is given.
class OverviewMarks {
public:
    // The first position of the page holding paPosition.
    static int PageStart(int paPosition);

    // How many sets of the ring are marked; counted again once the ring has changed.
    int MarkedCount(RingOrder &paPositions);
    // Requires: paGroup in the ring. Effects: marked when it was not, else unmarked.
    void Toggle(RingOrder &paPositions, tGroup &paGroup);
    // Effects: every set from position paFrom to paTo, both included, in either order, is marked.
    void MarkRange(RingOrder &paPositions, int paFrom, int paTo);
    void MarkAll(RingOrder &paPositions);
    void MarkNone(RingOrder &paPositions);
    // The marked sets in ring order.
    static std::vector<tGroup *> MarkedInOrder(RingOrder &paPositions);
    // Effects: paSets, about to come back into the ring, are unmarked: a mark lasts while its set
    // stands in the ring, and a set comes back as new sets come, unmarked.
    static void Unmark(const std::vector<std::unique_ptr<tGroup>> &paSets);

private:
    // Effects: the count is forgotten when the ring changed since it was made.
    void Follow(const RingOrder &paPositions);
    void Mark(tGroup &paGroup, bool paMarked);

    const RingOrder *fCounted = nullptr; // the positions counted, only compared
    std::uint64_t fRevision = 0;         // of their ring when the count was made
    int fMarkedCount = -1;               // of the ring's sets, or -1 until counted
};
