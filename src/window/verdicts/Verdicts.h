#pragma once

#include "GroupCollection.h"
#include "RingListener.h"
#include "SetMover.h"
#include "WindowPart.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QTimer;
class QWidget;
class RingOrder;
class SetMoveWorker;
class ViewHost;
class WindowView;

// The verdicts beyond delete: a set is seen once it has been looked at, kept (K) as evidence that
// no delete takes, or moved (M) with its files into a folder to hand it on; N shows the next set
// not seen. The verdicts live on the sets (tGroup::IsSeen, IsKept), so they leave and come back
// with them. Its keys work over every view, and it hears each set shown.
class Verdicts : public QObject, public WindowPart, public RingListener {
    Q_OBJECT
public:
    // How long a set stands in the single view before it counts as seen: longer than a look that
    // passes over it, as a held key's steps do.
    static constexpr std::chrono::milliseconds DefaultSeenAfter{600};

    // paHost outlives this; the badge is made in the picture area paArea, and goes where it goes
    // (full screen).
    Verdicts(ViewHost &paHost, QWidget &paArea, QObject *paParent);

    std::chrono::milliseconds SeenAfter = DefaultSeenAfter;
    // K, N, M and Shift+M; owned by the window.
    QAction *Keep;
    QAction *NextUnseen;
    QAction *Move;
    QAction *MoveElsewhere;
    // Over the single view's picture while its set is kept; owned by the picture area through
    // Qt's parent chain.
    QLabel *KeptBadge;
    // Moves sets off the window's thread; owned by this part.
    SetMoveWorker *Mover;

    // Effects: paSet counts as seen. Returns true when it did not before.
    bool See(tGroup &paSet);
    // How many sets of the ring are seen; counted again once the ring has changed.
    int SeenCount();
    // The folder M moves into, or empty until one is chosen.
    const QString &Target() const { return fTarget; }
    // True when a move waits to be moved back, and when it was made.
    bool CanMoveBack() const { return fLatest.has_value(); }
    std::chrono::steady_clock::time_point LatestMoveMade() const;
    // Effects: the latest move's sets move back where they stood, the first of them shown.
    void MoveBack();

    void EnableKeys(bool paSetShown, bool paLockedOut) override;
    // Effects: the single view's rest on paSet begins, after which it is seen.
    void ShownSetChanged(const tGroup *paSet) override;
    // The verdicts live on the sets and hold no file of the ring.
    void FilesLeaving(const std::vector<std::u16string> &) override {}
    // Effects: the latest move is no longer moved back, and sets still moving come back into no
    // ring: the ring they left is gone.
    void RingCleared() override;

signals:
    // Whether a move can be moved back has changed.
    void MoveBackChanged();

private:
    // A batch given to the mover: where its sets stood, when it was made, and which way it goes.
    struct Batch {
        std::vector<RingPlace> Places; // one for each set
        std::chrono::steady_clock::time_point Made;
        bool Back = false;
        bool RingGone = false; // the ring the sets left was cleared meanwhile
    };
    // The latest move, to be moved back: the moved sets and where they stood.
    struct LatestMove {
        std::vector<SetMove> Moves;
        std::vector<RingPlace> Places;
        std::chrono::steady_clock::time_point Made;
    };

    // The sets a verdict takes: the view's choice, else the shown set; in ring order.
    std::vector<tGroup *> Chosen() const;
    void KeepChosen();
    void ShowNextUnseen();
    // Effects: the chosen sets move into the folder, asking for one first when paChoose or none
    // is chosen yet.
    void MoveChosen(bool paChoose);
    // Effects: batch paBatch is finished at once when it ends within the patience; otherwise its
    // progress shows until it does.
    void Collect(quint64 paBatch);
    // Effects: the sets that stayed stand where they stood, moved back ones too, and what did not
    // move is reported.
    void Finish(quint64 paBatch, std::vector<SetMove> paOutcome);
    void ShowProgress();
    void ShowBadge(bool paEnabled, const WindowView *paUp);
    // Effects: the count is forgotten when the ring changed since it was made.
    void Follow(const RingOrder &paPositions);

    ViewHost &fHost;
    QWidget &fArea;
    QTimer *fSeenTimer;               // the single view's rest on fResting; owned by this part
    QTimer *fProgress;                // while a large move is under way; owned by this part
    const tGroup *fResting = nullptr; // the set the single view rests on; only compared
    QString fTarget;
    std::map<quint64, Batch> fBatches; // given to the mover and not yet finished
    std::optional<LatestMove> fLatest;
    const RingOrder *fCounted = nullptr; // the positions counted, only compared
    std::uint64_t fRevision = 0;         // of their ring when the count was made
    int fSeenCount = -1;                 // of the ring's sets, or -1 until counted
};
