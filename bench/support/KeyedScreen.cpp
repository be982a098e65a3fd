/*
 * Wraps an X server so that callers name keys by keysym, and checks for interruption before pixel
 * reads and during waits.
 */
#include "KeyedScreen.h"

#include "Interruption.h"

bool KeyedScreen::Start(const std::string &paXvfb, std::initializer_list<xcb_keysym_t> paKeys) {
    if (!fServer.Start(paXvfb))
        return false;
    for (const xcb_keysym_t key : paKeys) {
        const xcb_keycode_t code = fServer.FindKey(key);
        // X keycodes start at 8, so 0 can only mean not found.
        if (code == 0)
            return false;
        fKeys[key] = code;
    }
    return true;
}

std::optional<std::pair<KeyedScreen::TimePoint, xcb_window_t>>
KeyedScreen::WaitForMap(Child &paProgram, TimePoint paDeadline) {
    return fServer.WaitForMap(paProgram, paDeadline, CheckInterrupted);
}

std::optional<std::vector<Rgb>> KeyedScreen::Probe(xcb_window_t paWindow,
                                                   const std::vector<WindowPoint> &paPoints) {
    // Pixels takes no callback, so the check comes before it.
    CheckInterrupted();
    return fServer.Pixels(paWindow, paPoints);
}
