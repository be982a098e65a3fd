/*
 * Marks sets for the overview and counts the marked ones. The marks live in the sets; only the
 * count is kept here, made when first asked for, stepped by Mark, and dropped by Follow once the
 * positions are another object or revision.
 */
#include "OverviewMarks.h"

#include "PictureArea.h"

#include <algorithm>

void OverviewMarks::Follow(const RingOrder &paPositions) {
    if (&paPositions == fCounted && paPositions.Revision() == fRevision)
        return;
    fCounted = &paPositions;
    fRevision = paPositions.Revision();
    fMarkedCount = -1;
}

int OverviewMarks::PageStart(int paPosition) {
    // Rounds down to the page's first position: with pages of 10, 23 would give 20.
    return paPosition - paPosition % PictureArea::OverviewPageSize;
}

int OverviewMarks::MarkedCount(RingOrder &paPositions) {
    Follow(paPositions);
    if (fMarkedCount < 0) {
        const std::vector<tGroup *> &sets = paPositions.Sets();
        fMarkedCount = static_cast<int>(std::count_if(
            sets.begin(), sets.end(), [](const tGroup *paGroup) { return paGroup->IsMarked(); }));
    }
    return fMarkedCount;
}

void OverviewMarks::Mark(tGroup &paGroup, bool paMarked) {
    // Marking a marked set again must not raise the count.
    if (paGroup.IsMarked() == paMarked)
        return;
    paGroup.SetMarked(paMarked);
    // Stepping an uncounted -1 would give 0, which MarkedCount would take for a real count.
    if (fMarkedCount >= 0)
        fMarkedCount += paMarked ? 1 : -1;
}

void OverviewMarks::Toggle(RingOrder &paPositions, tGroup &paGroup) {
    Follow(paPositions);
    Mark(paGroup, !paGroup.IsMarked());
}

void OverviewMarks::MarkRange(RingOrder &paPositions, int paFrom, int paTo) {
    Follow(paPositions);
    // Both ends are included, in either order: 7 to 4 marks 4, 5, 6 and 7.
    for (int position = std::min(paFrom, paTo); position <= std::max(paFrom, paTo); ++position)
        Mark(*paPositions.At(position), true);
}

void OverviewMarks::MarkAll(RingOrder &paPositions) {
    Follow(paPositions);
    for (tGroup *group : paPositions.Sets())
        Mark(*group, true);
}

void OverviewMarks::MarkNone(RingOrder &paPositions) {
    Follow(paPositions);
    for (tGroup *group : paPositions.Sets())
        Mark(*group, false);
}

std::vector<tGroup *> OverviewMarks::MarkedInOrder(RingOrder &paPositions) {
    std::vector<tGroup *> marked;
    for (tGroup *group : paPositions.Sets())
        if (group->IsMarked())
            marked.push_back(group);
    return marked;
}

void OverviewMarks::Unmark(const std::vector<std::unique_ptr<tGroup>> &paSets) {
    // Goes past Mark, so the kept count stays as it is.
    for (const std::unique_ptr<tGroup> &set : paSets)
        set->SetMarked(false);
}
