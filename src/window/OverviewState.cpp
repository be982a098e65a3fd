/*
 * Copies the ring into a vector so that sets can be reached by position, and keeps the marks as a
 * set of pointers beside it. Follow has to run after the ring changes and before positions are
 * used; it copies again only when the ring's revision differs. Marks do not depend on positions,
 * so they survive a new copy.
 */
#include "OverviewState.h"

#include "PictureArea.h"

#include <algorithm>

void OverviewState::Follow(const GroupCollection &paRing) {
    // fFollowed forces the first copy, whatever revision the ring starts with.
    if (fFollowed && paRing.Revision() == fRevision)
        return;
    fFollowed = true;
    fRevision = paRing.Revision();
    fOrder.clear();
    fOrder.reserve(static_cast<std::size_t>(std::max(0, paRing.GetCount())));
    const tGroup *head = paRing.Head();
    // The ring closes on itself, so the walk ends where the successor is the head again; an empty
    // ring has no head and gives no positions.
    for (tGroup *group = paRing.Head(); group != nullptr;
         group = GroupCollection::Succ(group) == head ? nullptr : GroupCollection::Succ(group))
        fOrder.push_back(group);
}

int OverviewState::PositionOf(const tGroup *paGroup) const {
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

int OverviewState::PageStart(int paPosition) {
    // Were a page 12 sets, position 17 would give 17 - 5 = 12.
    return paPosition - paPosition % PictureArea::OverviewPageSize;
}

void OverviewState::Toggle(const tGroup *paGroup) {
    if (fMarked.erase(paGroup) == 0)
        fMarked.insert(paGroup);
}

void OverviewState::MarkRange(int paFrom, int paTo) {
    for (int position = std::min(paFrom, paTo); position <= std::max(paFrom, paTo); ++position)
        fMarked.insert(At(position));
}

void OverviewState::MarkAll() {
    fMarked.insert(fOrder.begin(), fOrder.end());
}

std::vector<tGroup *> OverviewState::MarkedInOrder() const {
    std::vector<tGroup *> marked;
    for (tGroup *group : fOrder)
        if (fMarked.count(group) != 0)
            marked.push_back(group);
    return marked;
}
