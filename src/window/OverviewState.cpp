/*
 * Flattens the circular ring of sets into a vector, so that a set can be reached by position and a
 * position found from a set. The vector is a cache: the methods that read it call Follow first,
 * which rebuilds it once the ring's revision has moved on. The marks themselves live in the sets;
 * only their count is kept here, adjusted by Mark and counted afresh after a rebuild.
 */
#include "OverviewState.h"

#include "PictureArea.h"

#include <algorithm>

void OverviewState::Follow() {
    if (fFollowed && fRing.Revision() == fRevision)
        return;
    fFollowed = true;
    fRevision = fRing.Revision();
    // -1 means not counted yet; MarkedCount counts when next asked.
    fMarkedCount = -1;
    fOrder.clear();
    fOrder.reserve(static_cast<std::size_t>(std::max(0, fRing.GetCount())));
    const tGroup *head = fRing.Head();
    // The ring closes on itself, so the walk ends where the successor is the head again; an empty
    // ring gives a null head and no steps.
    for (tGroup *group = fRing.Head(); group != nullptr;
         group = GroupCollection::Succ(group) == head ? nullptr : GroupCollection::Succ(group))
        fOrder.push_back(group);
}

int OverviewState::Count() {
    Follow();
    return static_cast<int>(fOrder.size());
}

// paPosition must lie within 0 .. Count() - 1, for it is not checked here.
tGroup *OverviewState::At(int paPosition) {
    Follow();
    return fOrder[static_cast<std::size_t>(paPosition)];
}

tGroup *OverviewState::PlaceAt(int paPosition) {
    fLastPosition = paPosition;
    return At(paPosition);
}

int OverviewState::PositionOf(const tGroup *paGroup) {
    if (paGroup == nullptr)
        return -1;
    // The cursor moves a little at a time: its last place and the ones near it come first.
    const int count = Count();
    // A remembered place gone stale after a rebuild does no harm: each guess is checked against
    // the current order before it counts.
    for (int distance : {0, 1, -1})
        if (const int position = fLastPosition + distance;
            position >= 0 && position < count && At(position) == paGroup)
            return fLastPosition = position;
    const auto found = std::find(fOrder.begin(), fOrder.end(), paGroup);
    if (found == fOrder.end())
        return -1;
    return fLastPosition = static_cast<int>(found - fOrder.begin());
}

// Rounds down to a multiple of the page size: with pages of 12, position 17 gives 17 - 5 = 12. A
// negative position must be raised to 0 first.
int OverviewState::PageStart(int paPosition) {
    return paPosition - paPosition % PictureArea::OverviewPageSize;
}

int OverviewState::MarkedCount() {
    Follow();
    if (fMarkedCount < 0)
        fMarkedCount =
            static_cast<int>(std::count_if(fOrder.begin(), fOrder.end(), [](const tGroup *paGroup) {
                return paGroup->IsMarked();
            }));
    return fMarkedCount;
}

void OverviewState::Mark(tGroup &paGroup, bool paMarked) {
    // Without this return, marking a marked set again would count it twice.
    if (paGroup.IsMarked() == paMarked)
        return;
    paGroup.SetMarked(paMarked);
    if (fMarkedCount >= 0)
        fMarkedCount += paMarked ? 1 : -1;
}

void OverviewState::Toggle(tGroup &paGroup) {
    Follow();
    Mark(paGroup, !paGroup.IsMarked());
}

// Both ends are included, and either may be the greater.
void OverviewState::MarkRange(int paFrom, int paTo) {
    for (int position = std::min(paFrom, paTo); position <= std::max(paFrom, paTo); ++position)
        Mark(*At(position), true);
}

void OverviewState::MarkAll() {
    Follow();
    for (tGroup *group : fOrder)
        Mark(*group, true);
}

void OverviewState::MarkNone() {
    Follow();
    for (tGroup *group : fOrder)
        Mark(*group, false);
}

std::vector<tGroup *> OverviewState::MarkedInOrder() {
    Follow();
    std::vector<tGroup *> marked;
    for (tGroup *group : fOrder)
        if (group->IsMarked())
            marked.push_back(group);
    return marked;
}

void OverviewState::Unmark(const std::vector<std::unique_ptr<tGroup>> &paSets) {
    for (const std::unique_ptr<tGroup> &set : paSets)
        set->SetMarked(false);
}
