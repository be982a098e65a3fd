#pragma once

#include "XServer.h"

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A benchmark's own X server with the keys it types looked up once, for the benchmarks that only
// type keys and probe pixels; every wait and probe first gives a signal the chance to end the
// run.
class KeyedScreen {
public:
    using TimePoint = XServer::TimePoint;

    // Effects: starts paXvfb and finds a keycode for each of paKeys; false if either fails.
    bool Start(const std::string &paXvfb, std::initializer_list<xcb_keysym_t> paKeys);
    const std::string &Display() const { return fServer.Display(); }
    void Drain() { fServer.Drain(); }
    // The first top-level window mapped before paDeadline, and when; none if paProgram ends first.
    std::optional<std::pair<TimePoint, xcb_window_t>> WaitForMap(Child &paProgram,
                                                                 TimePoint paDeadline);
    // The pixels at paPoints of paWindow; none while one cannot be read.
    std::optional<std::vector<Rgb>> Probe(xcb_window_t paWindow,
                                          const std::vector<WindowPoint> &paPoints);
    void Focus(xcb_window_t paWindow) { fServer.Focus(paWindow); }
    // Requires: paKey was named to Start. Effects: presses and releases it; returns the press's
    // time.
    TimePoint Press(xcb_keysym_t paKey) { return fServer.Press(fKeys.at(paKey)); }

private:
    XServer fServer; // owned
    std::map<xcb_keysym_t, xcb_keycode_t> fKeys;
};
