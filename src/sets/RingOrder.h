#pragma once

#include "GroupCollection.h"

#include <cstdint>
#include <vector>

// The ring's order copied into positions, so that a set's place (the title's "12 of 311") and a
// page's sets are found without walking from the head. Every look follows the ring first: a set
// that joined or left it since the last look is seen at once.
class RingOrder {
public:
    // paRing outlives this; it is followed, not owned.
    explicit RingOrder(const GroupCollection &paRing) : fRing(paRing) {}

    int Count();
    // The position of paGroup, or -1 for none or a set not in the ring.
    int PositionOf(const tGroup *paGroup);
    // Requires: 0 <= paPosition < Count().
    tGroup *At(int paPosition);
    // Requires: 0 <= paPosition < Count(). Returns At(paPosition), the first place the next
    // PositionOf looks.
    tGroup *PlaceAt(int paPosition);
    // The ring's sets by position; valid until the ring changes.
    const std::vector<tGroup *> &Sets();
    // Whether the ring changed since the positions were last copied, as a number that grows.
    std::uint64_t Revision() const { return fRing.Revision(); }

private:
    // Effects: the positions follow the ring when a set has joined or left it since the last look.
    void Follow();

    const GroupCollection &fRing;
    std::vector<tGroup *> fOrder; // the ring's sets by position; not owned
    std::uint64_t fRevision = 0;  // of the ring when fOrder was copied
    bool fFollowed = false;
    int fLastPosition = 0; // where the last look found a set, tried first next time
};
