#pragma once

#include "OverviewMarks.h"
#include "RingListener.h"
#include "WindowView.h"

#include <QList>
#include <QObject>

#include <string>
#include <vector>

class OverviewGrid;
class QAction;
class QTimer;
class QWidget;
class ThumbnailLoader;
class ViewHost;
struct StillKey;
struct Thumbnail;

// The overview: a page of the ring's sets at a glance in a grid, the cursor on the shown set,
// many marked and deleted at once. G brings it up and takes it down.
class OverviewView : public QObject, public WindowView, public RingListener {
    Q_OBJECT
public:
    // How long the single view rests on a set before the thumbnails of its page are read, so that
    // G shows them at once: longer than a step of a walk by keys (a held key repeats every 30 to
    // 40 ms), shorter than a look at a still.
    static constexpr int AheadRestMs = 100;

    // paHost outlives this; the grid is made in paArea, the picture area.
    OverviewView(ViewHost &paHost, QWidget &paArea, QObject *paParent);

    OverviewGrid *Grid1;           // owned by the picture area through Qt's parent chain
    QAction *ToggleOverview;       // G and the picture area's menu; owned by the window
    ThumbnailLoader *Thumbnails;   // owned by this view
    QList<QAction *> OverviewKeys; // the overview's own keys; owned by the window

    // Effects: the overview comes up with the cursor on the shown set, or goes.
    void ToggleOverviewExecute();

    void Enter() override;
    void Leave() override;
    void Show(tGroup &paSet) override;
    void EnableKeys(bool paEnabled, const WindowView *paUp) override;
    bool PlaysClips() const override { return false; }
    bool Walk(int paDirection) override;
    bool Delete() override;
    QString Note() override;
    // The marked sets, else the cursor's.
    std::vector<tGroup *> ChosenSets() const override;
    bool MarksVerdicts() const override { return true; }
    void RestingOn(const tGroup *paSet) override;
    // A mark lives on its set and leaves with it.
    void FilesLeaving(const std::vector<std::u16string> &) override {}
    void SetsReturning(const std::vector<std::unique_ptr<tGroup>> &paSets) override;

private:
    // Effects: the cursor goes to the set paSteps positions away, stopping at the first and last.
    void MoveCursor(int paSteps);
    // Requires: 0 <= paPosition < the number of sets. Effects: the cursor goes there.
    void PlaceCursor(int paPosition);
    void CellClicked(int paCell, Qt::KeyboardModifiers paModifiers);
    void CellDoubleClicked(int paCell);
    void ThumbnailArrived(const Thumbnail &paThumbnail);
    // Effects: the stills of the page from paFirst, of the kind chosen, added to paStills in
    // reading order; a page before the first set adds its sets from the first on.
    void AddPageStills(int paFirst, std::vector<StillKey> &paStills);
    // Effects: the thumbnails of the shown set's page are read, once the single view's own reads
    // are done.
    void ReadAhead();
    // Effects: the marked sets, or the cursor's when none is, leave the ring as Delete takes one
    // set, but kept sets, which stay; more than one set, or any kept set left out, only once the
    // question is answered Yes, and then those still marked.
    void DeleteMarkedSets();
    // The first position of the shown set's page.
    int ShownPageStart();
    // Effects: the cells are cut from the area as it is now, the thumbnails read for them.
    void FitArea();
    // The key of paFile's thumbnail, at the cells' size in the screen's device pixels.
    StillKey ThumbnailKey(const std::u16string &paFile) const;

    ViewHost &fHost;
    OverviewMarks fMarks;
    QTimer *fAhead; // the single view's rest before reading ahead; owned by this view
    bool fUp = false;
};
