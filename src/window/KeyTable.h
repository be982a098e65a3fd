#pragma once

#include <QKeyCombination>
#include <QKeySequence>
#include <QList>
#include <QString>

#include <cstddef>

class QAction;

// Every key of the window, in one table: the window's key actions are made from it, --help prints
// it, and a test holds the user guide and the manual page to it.
namespace KeyTable {

// The views a key works in, as bits.
enum View : unsigned {
    SingleView = 1u << 0,
    Overview = 1u << 1,
    Storyboard = 1u << 2,
    Clip = 1u << 3,          // a clip playing or paused
    LookingCloser = 1u << 4, // Z held over the single view
};
// Z held changes no key: the single view's keys work alike meanwhile.
inline constexpr unsigned Still = SingleView | LookingCloser;
inline constexpr unsigned Browsing = Still | Overview | Storyboard;
inline constexpr unsigned EveryView = Browsing | Clip;

// What a key does. Each is one action of the window, but LookCloser, whose key is held.
enum class Command {
    Next,
    Previous,
    First,
    Last,
    Delete,
    Undo,
    ToggleOverview,
    Fit,
    LookCloser,
    ToggleStoryboard,
    Describe,
    Find,
    Play,
    CursorLeft,
    CursorRight,
    CursorUp,
    CursorDown,
    Mark,
    MarkAll,
    MarkNone,
    ShowCursorSet,
    FrameCursorLeft,
    FrameCursorRight,
    FrameCursorUp,
    FrameCursorDown,
    PlayFromCursor,
    CloseStoryboard,
    Pause,
    Back,
    On,
    ShortBack,
    ShortOn,
    FrameBack,
    FrameOn,
    Slower,
    Faster,
    NormalSpeed,
    Stop,
    Keep,
    NextUnseen,
    Move,
    MoveElsewhere,
    ToggleFullScreen,
    LeaveFullScreen,
};

// A key, where it works, what it runs there, and that in a few words. A key may have a row for
// each view where its words differ.
struct Row {
    QKeyCombination Key;
    unsigned Views;
    Command Id;
    const char *Help;
};

using Qt::ControlModifier;
using Qt::ShiftModifier;
// The table. A command's keys are its rows' keys; its first row names its first key.
inline constexpr Row Rows[] = {
    {Qt::Key_PageDown, Still | Storyboard, Command::Next, "next set"},
    {Qt::Key_PageDown, Overview, Command::Next, "next page"},
    {Qt::Key_PageUp, Still | Storyboard, Command::Previous, "previous set"},
    {Qt::Key_PageUp, Overview, Command::Previous, "previous page"},
    {Qt::Key_Home, Browsing, Command::First, "first set"},
    {Qt::Key_End, Browsing, Command::Last, "last set"},
    {Qt::Key_Delete, Still | Storyboard, Command::Delete, "delete the shown set"},
    {Qt::Key_Delete, Overview, Command::Delete, "delete the marked sets"},
    {ControlModifier | Qt::Key_Z, Browsing, Command::Undo, "bring back the latest delete or move"},
    {Qt::Key_K, Still | Storyboard, Command::Keep, "keep the shown set, or let it go"},
    {Qt::Key_K, Overview, Command::Keep, "keep the marked sets, or let them go"},
    {Qt::Key_N, Browsing, Command::NextUnseen, "next set not seen"},
    {Qt::Key_M, Still | Storyboard, Command::Move, "move the shown set into the folder"},
    {Qt::Key_M, Overview, Command::Move, "move the marked sets into the folder"},
    {ShiftModifier | Qt::Key_M, Browsing, Command::MoveElsewhere, "move into another folder"},
    {Qt::Key_G, Still, Command::ToggleOverview, "overview"},
    {Qt::Key_G, Overview, Command::ToggleOverview, "back to the single view"},
    {Qt::Key_F, EveryView, Command::Fit, "fit or own size"},
    {Qt::Key_F11, Browsing, Command::ToggleFullScreen, "full screen, or back to the window"},
    {Qt::Key_Escape, Still | Overview, Command::LeaveFullScreen, "back from full screen"},
    {Qt::Key_Z, Still | Clip, Command::LookCloser, "held: look closer"},
    {Qt::Key_S, Still | Overview, Command::ToggleStoryboard, "storyboard"},
    {Qt::Key_S, Storyboard, Command::ToggleStoryboard, "back from the storyboard"},
    {Qt::Key_I, Browsing | Clip, Command::Describe, "description panel"},
    {Qt::Key_Slash, Browsing, Command::Find, "find sets by name or description"},
    {ControlModifier | Qt::Key_F, Browsing, Command::Find, "find sets by name or description"},
    {Qt::Key_Return, Still, Command::Play, "play the clip"},
    {Qt::Key_Enter, Still, Command::Play, "play the clip"},
    {Qt::Key_Left, Overview, Command::CursorLeft, "cursor a set back"},
    {Qt::Key_Right, Overview, Command::CursorRight, "cursor a set on"},
    {Qt::Key_Up, Overview, Command::CursorUp, "cursor a row up"},
    {Qt::Key_Down, Overview, Command::CursorDown, "cursor a row down"},
    {Qt::Key_Space, Overview, Command::Mark, "mark or unmark"},
    {ControlModifier | Qt::Key_A, Overview, Command::MarkAll, "mark every set"},
    {ControlModifier | ShiftModifier | Qt::Key_A, Overview, Command::MarkNone, "mark none"},
    {Qt::Key_Return, Overview, Command::ShowCursorSet, "show the cursor's set"},
    {Qt::Key_Enter, Overview, Command::ShowCursorSet, "show the cursor's set"},
    {Qt::Key_Left, Storyboard, Command::FrameCursorLeft, "cursor a frame back"},
    {Qt::Key_Right, Storyboard, Command::FrameCursorRight, "cursor a frame on"},
    {Qt::Key_Up, Storyboard, Command::FrameCursorUp, "cursor a row up"},
    {Qt::Key_Down, Storyboard, Command::FrameCursorDown, "cursor a row down"},
    {Qt::Key_Return, Storyboard, Command::PlayFromCursor, "play from the cursor's frame"},
    {Qt::Key_Enter, Storyboard, Command::PlayFromCursor, "play from the cursor's frame"},
    {Qt::Key_Escape, Storyboard, Command::CloseStoryboard, "back from the storyboard"},
    {Qt::Key_Space, Clip, Command::Pause, "pause or resume"},
    {Qt::Key_Left, Clip, Command::Back, "5 s back"},
    {Qt::Key_Right, Clip, Command::On, "5 s on"},
    {ShiftModifier | Qt::Key_Left, Clip, Command::ShortBack, "1 s back"},
    {ShiftModifier | Qt::Key_Right, Clip, Command::ShortOn, "1 s on"},
    {Qt::Key_Comma, Clip, Command::FrameBack, "a frame back"},
    {Qt::Key_Period, Clip, Command::FrameOn, "a frame on"},
    {Qt::Key_BracketLeft, Clip, Command::Slower, "half speed"},
    {Qt::Key_BracketRight, Clip, Command::Faster, "double speed"},
    {Qt::Key_Backspace, Clip, Command::NormalSpeed, "back to 1x"},
    {Qt::Key_Escape, Clip, Command::Stop, "stop the clip"},
};

// Requires: paCommand has more than paNth rows. Returns the key of its paNth row.
constexpr QKeyCombination KeyOf(Command paCommand, std::size_t paNth = 0) {
    for (const Row &row : Rows)
        if (row.Id == paCommand && paNth-- == 0)
            return row.Key;
    return QKeyCombination();
}

// Returns paCommand's keys, each once, in table order.
QList<QKeySequence> KeysOf(Command paCommand);
// Effects: paAction runs on paCommand's keys wherever the focus is in the window; a held Del
// deletes once a press, the other keys repeat.
void GiveKeys(QAction &paAction, Command paCommand);
// The command paAction was given keys for, or -1 for none.
int CommandOf(const QAction &paAction);
// Returns paKey's name as the user guide and the manual page write it: "Page Down", "Ctrl+Z", ",".
QString KeyName(QKeyCombination paKey);
// Returns the keys in short, a part for each view, for --help.
QString HelpText();

} // namespace KeyTable
