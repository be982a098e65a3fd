#pragma once

#include "GroupCollection.h"

#include <cstdint>
#include <functional>
#include <vector>

// The ring's order copied into positions, so that a set's place (the title's "12 of 311") and a
// page's sets are found without walking from the head. Every look follows the ring first: a set
// that joined or left it since the last look is seen at once. A filter narrows the positions to
// the sets it lets through, in ring order: the walk then steps from one of them to the next.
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
    // The first and last positions' sets, or none when there is no position.
    tGroup *First();
    tGroup *Last();
    // The set a position after (or before) paGroup's, or none at the end; from a set not in the
    // positions, the first (or last).
    tGroup *After(const tGroup *paGroup);
    tGroup *Before(const tGroup *paGroup);
    // Requires: paGroup in the ring. The first set of the positions at or after paGroup in ring
    // order, else the last before it; none when there is no position.
    tGroup *Nearest(tGroup *paGroup);
    // A number that grows whenever the positions may have changed: the ring, or the filter.
    std::uint64_t Revision() const { return fRing.Revision() + fFilterChanges; }

    using Filter = std::function<bool(const tGroup &)>;
    // Effects: the positions hold the sets paFilter lets through; none lets every set through.
    void SetFilter(Filter paFilter);
    bool IsFiltered() const { return static_cast<bool>(fFilter); }
    // Effects: the filter is asked again at the next look: what it lets through has changed.
    void Refilter() { ++fFilterChanges; }

private:
    // How far from the last place found a look tries before it searches every position.
    static constexpr int NearbyPlaces = 8;

    // Effects: the positions follow the ring when a set has joined or left it since the last look.
    void Follow();

    const GroupCollection &fRing;
    std::vector<tGroup *> fOrder; // the ring's sets by position; not owned
    std::uint64_t fRevision = 0;  // Revision() when fOrder was copied
    std::uint64_t fFilterChanges = 0;
    Filter fFilter;
    bool fFollowed = false;
    int fLastPosition = 0; // where the last look found a set, tried first next time
};
