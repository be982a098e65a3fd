#pragma once

#include <QString>

#include <vector>

class tGroup;

// A view over the picture area beside the single view: the window brings one up at a time and
// shows the shown set in it; the single view is the window's own.
class WindowView {
public:
    // Effects: the view's widgets cover the picture area; the set follows through Show.
    virtual void Enter() = 0;
    // Effects: the view's widgets are gone and what it reads stops; nothing is shown anew.
    virtual void Leave() = 0;
    // Effects: paSet, the shown set, is shown as this view shows a set.
    virtual void Show(tGroup &paSet) = 0;
    // Effects: the view's own keys work exactly while paEnabled and the view is paUp's.
    virtual void EnableKeys(bool paEnabled, const WindowView *paUp) = 0;
    // True while the view's widgets hide the single view's picture.
    virtual bool CoversPicture() const { return true; }
    // True when the Play button plays the shown set's clip while this view is up.
    virtual bool PlaysClips() const { return true; }
    // Effects: Next and Previous (paDirection 1 or -1) as this view takes them; false when they
    // walk the ring as in the single view.
    virtual bool Walk(int /*paDirection*/) { return false; }
    // Effects: Delete as this view takes it; false when it deletes the shown set.
    virtual bool Delete() { return false; }
    // What the status bar's third panel says while the view is up, or null for its fixed text.
    virtual QString Note() { return {}; }
    // Effects: a clip played from the view has closed.
    virtual void ClipClosed() {}
    // The sets a verdict (keep, move) takes while the view is up, in ring order; none: the shown
    // set.
    virtual std::vector<tGroup *> ChosenSets() const { return {}; }
    // True when the view marks each set's verdicts itself: the single view's badge stands aside.
    virtual bool MarksVerdicts() const { return false; }
    // Effects: the single view shows paSet (none: no set); a view may read ahead for it meanwhile.
    virtual void RestingOn(const tGroup * /*paSet*/) {}

protected:
    ~WindowView() = default;
};
