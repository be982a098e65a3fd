#pragma once

#include "FindIndex.h"
#include "FindQuery.h"
#include "RingListener.h"
#include "WindowPart.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>

class Descriptions;
class QAction;
class QLabel;
class QLineEdit;
class QTimer;
class QWidget;
class ViewHost;

// / or Ctrl+F: a find line over the status bar. What is typed narrows the walk at once to the sets
// whose name or description holds every word (FindQuery), in ring order, in every view; Enter
// keeps the find and gives the keys back, Esc or an empty line ends it on the set that was shown,
// or the nearest. A find that matches nothing says so and moves nothing.
class FindLine : public QObject, public WindowPart, public RingListener {
    Q_OBJECT
public:
    // paHost and paDescriptions outlive this; the line stands over paStatusBar, in its parent,
    // or at the foot of paArea (the picture area) while the area stands in a window of its own.
    FindLine(ViewHost &paHost, Descriptions &paDescriptions, QWidget &paStatusBar, QWidget &paArea,
             QObject *paParent);

    QLineEdit *Line;   // owned by the window through Qt's parent chain
    QLabel *Count;     // likewise: how many sets the find holds, and how many are left to read
    QAction *FindSets; // / and Ctrl+F; owned by the window

    // True while a find narrows the walk.
    bool IsFinding() const { return fQuery != nullptr; }
    // Effects: the find narrows the walk to what paText finds; empty ends it.
    void Find(const QString &paText);
    // Effects: the walk is the whole ring again, on the set shown when the find began, or else
    // the one shown now.
    void End();

    void EnableKeys(bool paSetShown, bool paLockedOut) override;
    void ShownSetChanged(const tGroup *paSet) override;
    void FilesLeaving(const std::vector<std::u16string> &) override {}
    void SetsJoined() override;
    // The find ends with the ring it narrowed.
    void RingCleared() override;

protected:
    bool eventFilter(QObject *paWatched, QEvent *paEvent) override;

private:
    // Effects: the line comes up with the keys, its text chosen.
    void Open();
    // Effects: the find follows the descriptions that arrived: the walk, or words that found
    // nothing yet asked again.
    void FollowArrivals();
    // Effects: the matcher follows the index, and the walk the sets it lets through now.
    void Follow();
    // Effects: the line's end says how many sets are found and how many descriptions are left.
    void ShowCount();
    // Effects: the line stands over the status bar, or at the foot of the area while the area is
    // in a window of its own (full screen).
    void Place();
    // Effects: every set of the ring is read for the index, when the ring changed since.
    void IndexRing();

    // How often the walk follows descriptions as they arrive.
    static constexpr int FollowIntervalMs = 100;

    ViewHost &fHost;
    Descriptions &fDescriptions;
    QWidget &fStatusBar;
    QWidget &fArea;
    QTimer *fFollowLater;                  // owned by this
    std::unique_ptr<FindQuery> fQuery;     // none while no find holds
    std::unique_ptr<FindMatcher> fMatcher; // over the index as it stood when made
    std::size_t fIndexedCount = 0;         // the index's sets when fMatcher was made
    std::uint64_t fRingIndexed = 0;        // the ring's revision when every set was asked for
    bool fRingAsked = false;
    std::u16string fShownBefore; // the prefix of the set shown when the find began
    QString fUnfound;            // words that found nothing yet, asked again as descriptions arrive
};
