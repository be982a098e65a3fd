/*
 * Keeps a flat copy of the ring's sets that pass the filter and answers position and neighbour
 * questions from it. Lookups go through Follow, which rebuilds the copy only when Revision() has
 * moved; Nearest alone walks the ring itself. PositionOf remembers where it last found a set, so
 * stepping with After and Before rarely searches the whole copy.
 */
#include "RingOrder.h"

#include <algorithm>

void RingOrder::Follow() {
    // Without fFollowed, a first Revision() of 0 would equal the initial fRevision and leave
    // fOrder empty.
    if (fFollowed && Revision() == fRevision)
        return;
    fFollowed = true;
    fRevision = Revision();
    fOrder.clear();
    if (!fFilter)
        fOrder.reserve(static_cast<std::size_t>(std::max(0, fRing.GetCount())));
    const tGroup *head = fRing.Head();
    // The ring is circular, so the walk stops when the successor is the head again; an empty ring
    // has a null head.
    for (tGroup *group = fRing.Head(); group != nullptr;
         group = GroupCollection::Succ(group) == head ? nullptr : GroupCollection::Succ(group))
        if (!fFilter || fFilter(*group))
            fOrder.push_back(group);
}

void RingOrder::SetFilter(Filter paFilter) {
    fFilter = std::move(paFilter);
    Refilter();
}

tGroup *RingOrder::First() {
    return Count() > 0 ? fOrder.front() : nullptr;
}

tGroup *RingOrder::Last() {
    return Count() > 0 ? fOrder.back() : nullptr;
}

tGroup *RingOrder::After(const tGroup *paGroup) {
    const int position = PositionOf(paGroup);
    if (position < 0)
        return First();
    // The walk ends here though the ring is circular: of 3 sets, position 2 gives none.
    return position + 1 < Count() ? At(position + 1) : nullptr;
}

tGroup *RingOrder::Before(const tGroup *paGroup) {
    const int position = PositionOf(paGroup);
    if (position < 0)
        return Last();
    return position > 0 ? At(position - 1) : nullptr;
}

int RingOrder::Count() {
    Follow();
    return static_cast<int>(fOrder.size());
}

tGroup *RingOrder::At(int paPosition) {
    Follow();
    return fOrder[static_cast<std::size_t>(paPosition)];
}

tGroup *RingOrder::PlaceAt(int paPosition) {
    fLastPosition = paPosition;
    return At(paPosition);
}

const std::vector<tGroup *> &RingOrder::Sets() {
    Follow();
    return fOrder;
}

int RingOrder::PositionOf(const tGroup *paGroup) {
    if (paGroup == nullptr)
        return -1;
    // The walk moves a little at a time, and reading ahead looks a few sets further: the last place
    // and the ones near it come first.
    const int count = Count();
    // From 40 it tries 40, 41, 39, 42, 38 and so on to 48 and 32. The remembered position may lie
    // past the end after the ring shrinks, hence the bounds check.
    for (int distance = 0; distance <= NearbyPlaces; ++distance)
        for (const int position : {fLastPosition + distance, fLastPosition - distance})
            if (position >= 0 && position < count && fOrder[std::size_t(position)] == paGroup)
                return fLastPosition = position;
    const auto found = std::find(fOrder.begin(), fOrder.end(), paGroup);
    if (found == fOrder.end())
        return -1;
    return fLastPosition = static_cast<int>(found - fOrder.begin());
}

tGroup *RingOrder::Nearest(tGroup *paGroup) {
    if (!fFilter)
        return paGroup;
    const tGroup *head = fRing.Head();
    // Asks the filter directly, since a paGroup that is filtered out has no position to start
    // from.
    for (tGroup *set = paGroup;; set = GroupCollection::Succ(set)) {
        if (fFilter(*set))
            return set;
        if (GroupCollection::Succ(set) == head)
            break;
    }
    for (tGroup *set = paGroup; set != head;) {
        set = GroupCollection::Pred(set);
        if (fFilter(*set))
            return set;
    }
    return nullptr;
}
