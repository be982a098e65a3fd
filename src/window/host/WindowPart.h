#pragma once

class tGroup;

// A part of the window beside the views (a panel, a find line): it hears which set is shown, and
// the window enables its keys in the one place it enables every key.
class WindowPart {
public:
    // Effects: the part's keys work as its rules say, for a window that shows a set exactly when
    // paSetShown and plays a clip exactly when paLockedOut.
    virtual void EnableKeys(bool paSetShown, bool paLockedOut) = 0;
    // Effects: paSet (none: no set) is the shown set now, shown anew.
    virtual void ShownSetChanged(const tGroup * /*paSet*/) {}

protected:
    ~WindowPart() = default;
};
