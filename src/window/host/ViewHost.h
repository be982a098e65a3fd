#pragma once

#include <QSize>
#include <QString>
#include <QtGlobal>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Dialogs;
class GroupCollection;
class QAction;
class QWidget;
class RingOrder;
class StatusPanels;
class WindowView;
class tGroup;
struct RingPlace;
struct StillKey;
namespace KeyTable {
enum class Command;
}

// The shown set and its files, to tell whether the disk changed what is shown.
struct ShownSetNote {
    const tGroup *Group = nullptr; // only compared, never followed
    std::array<std::u16string, 4> Files;
    bool Rewritten = false; // a file of it was written again: its still may have changed
};

// What a part of the window may ask of it. The window implements it and hands it to each view and
// helper at their creation: they hold their own state, and reach the ring, the shown set and one
// another only through this.
class ViewHost {
public:
    // The ring of sets and its positions, owned by the window.
    virtual GroupCollection &Ring() = 0;
    virtual RingOrder &Positions() = 0;
    // The shown set (in the overview the cursor's), or none.
    virtual tGroup *ShownSet() const = 0;
    // The direction of the last walk: 1 towards the last set, -1 towards the first.
    virtual int Travel() const = 0;
    // The file of paSet's still of the chosen kind, or an empty path when it has none.
    virtual std::u16string ChosenStill(const tGroup &paSet) const = 0;
    // The key of paFile's still of the chosen kind: at the size fit chooses when paAsShown (fitted,
    // in the screen's device pixels), else the still as a whole.
    virtual StillKey KeyOf(const std::u16string &paFile, bool paAsShown) const = 0;
    // True when the single view fits pictures into the area.
    virtual bool IsFitted() const = 0;
    // How many of the single view's stills are being read now.
    virtual int StillsUnderWay() const = 0;
    // The picture area's size in device-independent pixels: PictureArea::Size in the window, the
    // screen's full screen.
    virtual QSize AreaSize() const = 0;
    // The shown still's own size, or empty while none is shown or it is being read.
    virtual QSize ShownStillSize() const = 0;
    // How long a command waits for a file before it goes on without it.
    virtual std::chrono::milliseconds Patience() const = 0;

    // Effects: paSet is the shown set, shown in the view that is up, the controls following the
    // enabling rules; a failure is passed on.
    virtual void ShowSet(tGroup *paSet) = 0;
    // Effects: the single view's picture hides under the view's widgets, or shows again.
    virtual void CoverPicture(bool paCovered) = 0;
    // Effects: the crossed placeholder in the picture area and paReason in the path panel, framed
    // red when the shown set is incomplete.
    virtual void ShowPlaceholder(const QString &paReason) = 0;
    // Requires: paSets in the ring, in ring order. Effects: they leave it as Delete takes them,
    // their files wait the grace, and paNext is shown.
    virtual void DeleteSets(std::vector<tGroup *> paSets, tGroup *paNext) = 0;
    // Requires: paSets in the ring, paNext not among them. Effects: they leave it as Delete takes
    // them, every listener told, their files untouched, and paNext is the shown set, for the caller
    // to show. Returns them in the order given; the caller owns them from now on.
    virtual std::vector<std::unique_ptr<tGroup>> HandOverSets(const std::vector<tGroup *> &paSets,
                                                              tGroup *paNext) = 0;
    // Requires: paPlaces from Ring().PlacesOf for paSets, taken out since. Effects: they stand at
    // their places again as undo puts sets back, every listener told; the first is shown when
    // paShow.
    virtual void TakeBackSets(std::vector<std::unique_ptr<tGroup>> paSets,
                              const std::vector<RingPlace> &paPlaces, bool paShow) = 0;
    // Effects: paSet counts as seen, and the title says so.
    virtual void SawSet(tGroup &paSet) = 0;
    // Requires: paSets in the ring. Effects: they leave it, their files untouched, every listener
    // told; a shown set among them is followed by the set after it, as after Delete.
    virtual void ForgetSets(const std::vector<tGroup *> &paSets) = 0;
    // Effects: every listener hears that paFiles left their sets, or were written again.
    virtual void FilesLeft(const std::vector<std::u16string> &paFiles) = 0;
    virtual void FilesRewritten(const std::vector<std::u16string> &paFiles) = 0;
    // The shown set as it stands now.
    virtual ShownSetNote NoteShownSet() const = 0;
    // Effects: with no set shown, the first is; the shown set is shown again when the disk changed
    // it since paBefore, quietly (a still caught between two writes is drawn as unreadable, with
    // no box); the walking controls follow the ring, unless a clip plays.
    virtual void FollowDisk(const ShownSetNote &paBefore) = 0;
    // Effects: the shown set's clip plays from paFromMs, every command but the clip's locked.
    virtual void PlayShownClip(qint64 paFromMs) = 0;
    // True while a clip is open.
    virtual bool IsClipOpen() const = 0;

    // Effects: the shown set stays when the positions still hold it, else the nearest of them is
    // shown; the title, the walking controls and the view that is up follow the positions.
    virtual void PositionsChanged() = 0;
    // Effects: the keys go back to the picture area.
    virtual void FocusPicture() = 0;
    // The caption of paSet on the overview's cells: its name, and what the description panel adds.
    virtual QString CaptionOf(const tGroup &paSet) = 0;

    // Effects: paView comes up over the one that is up, which comes back when it closes.
    virtual void OpenView(WindowView &paView) = 0;
    // Effects: the view beneath the one that is up comes back; nothing is shown anew.
    virtual void CloseView() = 0;
    // The view that is up, or none for the single view.
    virtual const WindowView *ViewUp() const = 0;

    // Effects: paCommand runs as a command: a failure it raises ends in an error box.
    virtual void Run(const std::function<void()> &paCommand) = 0;
    // Returns an action on the window for paCommand's keys, disabled until its view enables it,
    // that runs paHandler as a command; owned by the window.
    virtual QAction *AddKey(KeyTable::Command paCommand, std::function<void()> paHandler) = 0;
    // Effects: paAction appears in the picture area's menu, in every view.
    virtual void AddToMenu(QAction &paAction) = 0;

    // The status bar's panels, the boxes and the window they stand over; owned by the window.
    virtual StatusPanels &Panels() = 0;
    virtual Dialogs &Boxes() = 0;
    virtual QWidget &Window() = 0;

protected:
    ~ViewHost() = default;
};
