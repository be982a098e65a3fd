#pragma once

#include "RingListener.h"
#include "WindowView.h"

#include <QList>
#include <QObject>

class OverviewGrid;
class QAction;
class QTimer;
class QWidget;
class StoryboardLoader;
class ViewHost;
struct Storyboard;

// The storyboard: the shown set's clip as sixteen frames over the picture area, walked set by set,
// a frame played from its moment. S brings it up over the single view or the overview, and takes
// it down to where it was opened.
class StoryboardView : public QObject, public WindowView, public RingListener {
    Q_OBJECT
public:
    // How long a storyboard is rested on before the next one is read: longer than a held key's
    // repeat, so a walk by a held key reads nothing ahead.
    static constexpr int AheadRestMs = 150;

    // paHost outlives this; the grid is made in paArea, the picture area.
    StoryboardView(ViewHost &paHost, QWidget &paArea, QObject *paParent);

    OverviewGrid *Grid2;             // owned by the picture area through Qt's parent chain
    QAction *ToggleStoryboard;       // S and the picture area's menu; owned by the window
    QList<QAction *> StoryboardKeys; // the storyboard's own keys; owned by the window
    StoryboardLoader *Storyboards;   // owned by this view

    // Effects: the storyboard comes up over the view that is up, or goes back to it.
    void ToggleStoryboardExecute();

    void Enter() override;
    void Leave() override;
    void Show(tGroup &paSet) override;
    void EnableKeys(bool paEnabled, const WindowView *paUp) override;
    void ClipClosed() override;
    // Its grid shows once it is filled; the placeholder is the single view's picture.
    bool CoversPicture() const override;
    void FilesLeaving(const std::vector<std::u16string> &paFiles) override;
    void FilesRewritten(const std::vector<std::u16string> &paFiles) override;
    void RingCleared() override;

private:
    // Effects: the crossed placeholder instead of the storyboard, paReason in the path panel.
    void ShowPlaceholder(const QString &paReason);
    // Effects: the cells show paBoard, the path panel its clip and length.
    void Fill(const Storyboard &paBoard);
    void Arrived(const QString &paClip, int paFrame);
    // Effects: once the shown storyboard is whole, the next set's is read, in the direction of
    // travel.
    void ReadAhead();
    void MoveCursor(int paSteps);
    void PlaceCursor(int paCell);
    // Effects: the shown set's clip plays from cell paCell's frame.
    void PlayFrom(int paCell);
    // Effects: the cells are cut from the area as it is now, the frames read for them.
    void FitArea();
    // The screen's device pixels to a pixel of the area.
    qreal Ratio() const;

    ViewHost &fHost;
    QTimer *fAhead;  // the rest before the next storyboard is read; owned by this view
    int fCursor = 0; // kept from set to set
    bool fUp = false;
};
