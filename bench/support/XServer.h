#pragma once

#include "Child.h"

#include <xcb/xcb.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>

// An Xvfb of the benchmark's own on a free display, and one connection to it that watches
// top-level windows map.
class XServer {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    ~XServer();

    // Effects: starts paXvfb (1280x1024x24) on the first free display from :90 and connects
    // within 15 s; false if it cannot.
    bool Start(const std::string &paXvfb);

    const std::string &Display() const { return fDisplay; }
    xcb_connection_t *Connection() const { return fConnection; }
    xcb_window_t Root() const { return fRoot; }

    // Effects: sends what is buffered and drops the events received so far.
    void Drain();

    // The first top-level window mapped before paDeadline, and when; none if paProgram ends or
    // the connection fails first. paEachRound runs before each look at the events and may throw.
    std::optional<std::pair<TimePoint, xcb_window_t>>
    WaitForMap(Child &paProgram, TimePoint paDeadline,
               const std::function<void()> &paEachRound = nullptr);

private:
    std::optional<Child> fServer; // owned: the Xvfb, stopped after the connection closes
    std::string fDisplay;
    xcb_connection_t *fConnection = nullptr; // owned
    xcb_window_t fRoot = 0;
};
