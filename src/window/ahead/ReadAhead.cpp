#include "ReadAhead.h"

#include "ChosenStill.h"
#include "RingOrder.h"
#include "StillLoader.h"
#include "ViewHost.h"

#include <QTimer>

namespace {
// The set walked to a step away towards the last set (or the first, for -1), without going round.
const tGroup *Neighbour(const tGroup *paGroup, int paStep, RingOrder &paPositions) {
    if (paGroup == nullptr)
        return nullptr;
    return paStep > 0 ? paPositions.After(paGroup) : paPositions.Before(paGroup);
}
} // namespace

ReadAhead::ReadAhead(ViewHost &paHost, StillLoader &paStills, QObject *paParent)
    : QObject(paParent), fHost(paHost), fStills(paStills) {}

void ReadAhead::Around(const tGroup *paGroup, bool paRushing, bool paWindowShown) {
    RingOrder &positions = fHost.Positions();
    const int travel = fHost.Travel();
    // A held key reaches the next sets faster than a decoder reads them: several are read ahead,
    // in the order the walk reaches them, from the moment the walk begins.
    std::vector<const tGroup *> groups;
    for (const tGroup *group = Neighbour(paGroup, travel, positions);
         group != nullptr && groups.size() < SetsReadAhead;
         group = Neighbour(group, travel, positions))
        groups.push_back(group);
    // At rest the set behind comes second, for a step back; a held key passes it for good.
    if (!paRushing)
        groups.insert(groups.begin() + (groups.empty() ? 0 : 1),
                      Neighbour(paGroup, -travel, positions));
    std::vector<StillKey> stills;
    for (const tGroup *group : groups) {
        if (group == nullptr)
            continue;
        const std::u16string file = fHost.ChosenStill(*group);
        if (!file.empty())
            stills.push_back(fHost.KeyOf(file, true));
    }
    if (paWindowShown) {
        fPosted = false;
        // At rest one at a time is soon enough, and leaves the window and the screen a processor.
        fStills.ReadAhead(stills, paRushing ? RushedReadsAtOnce : 1);
        return;
    }
    fLater = std::move(stills);
    if (!fPosted) {
        fPosted = true;
        QTimer::singleShot(0, this, [this] {
            if (fPosted)
                fStills.ReadAhead(fLater);
            fPosted = false;
        });
    }
}

void ReadAhead::FilesLeaving(const std::vector<std::u16string> &paFiles) {
    fStills.Forget({paFiles.begin(), paFiles.end()});
}
