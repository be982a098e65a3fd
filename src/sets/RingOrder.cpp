#include "RingOrder.h"

#include <algorithm>

void RingOrder::Follow() {
    if (fFollowed && fRing.Revision() == fRevision)
        return;
    fFollowed = true;
    fRevision = fRing.Revision();
    fOrder.clear();
    fOrder.reserve(static_cast<std::size_t>(std::max(0, fRing.GetCount())));
    const tGroup *head = fRing.Head();
    for (tGroup *group = fRing.Head(); group != nullptr;
         group = GroupCollection::Succ(group) == head ? nullptr : GroupCollection::Succ(group))
        fOrder.push_back(group);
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
    // The cursor moves a little at a time: its last place and the ones near it come first.
    const int count = Count();
    for (int distance : {0, 1, -1})
        if (const int position = fLastPosition + distance;
            position >= 0 && position < count && At(position) == paGroup)
            return fLastPosition = position;
    const auto found = std::find(fOrder.begin(), fOrder.end(), paGroup);
    if (found == fOrder.end())
        return -1;
    return fLastPosition = static_cast<int>(found - fOrder.begin());
}
