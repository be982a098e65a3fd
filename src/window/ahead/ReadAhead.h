#pragma once

#include "RingListener.h"
#include "StillLoader.h"

#include <QObject>

#include <cstddef>
#include <vector>

class ViewHost;

// The single view's stills read ahead of the walk, so that the next step shows at once: the sets
// after the shown one in the direction of travel, and at rest the one behind it. It lets the
// stills that leave the ring go.
class ReadAhead : public QObject, public RingListener {
    Q_OBJECT
public:
    // How many sets after the shown one, in the direction of travel, have their stills read ahead.
    static constexpr std::size_t SetsReadAhead = 4;
    // How many a held key has read side by side.
    static constexpr int RushedReadsAtOnce = 2;

    // paHost and paStills (the single view's reader) outlive this.
    ReadAhead(ViewHost &paHost, StillLoader &paStills, QObject *paParent);

    // Effects: the stills of the SetsReadAhead sets after paGroup in the direction of travel are
    // read ahead, and unless paRushing the one before it; while paRushing, RushedReadsAtOnce side
    // by side. Before paWindowShown, from the event loop, so that the first frame comes first.
    void Around(const tGroup *paGroup, bool paRushing, bool paWindowShown);

    void FilesLeaving(const std::vector<std::u16string> &paFiles) override;

private:
    ViewHost &fHost;
    StillLoader &fStills;
    std::vector<StillKey> fLater; // asked for before the window was first shown
    bool fPosted = false;
};
