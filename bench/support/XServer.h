#pragma once

#include "Child.h"

#include <xcb/xcb.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A colour read off the screen, each channel 0 to 255.
struct Rgb {
    int red;
    int green;
    int blue;
};

// Requires: paCount <= 60. The first paCount of the colours whose channels take the levels 30,
// 90, 150 and 210, greys left out: far apart, and none like the window's grey and white.
template <std::size_t paCount> std::array<Rgb, paCount> DistinctColours() {
    static_assert(paCount <= 60, "there are 60 such colours");
    constexpr int levels[] = {30, 90, 150, 210};
    std::array<Rgb, paCount> colours{};
    std::size_t count = 0;
    for (int red : levels)
        for (int green : levels)
            for (int blue : levels)
                if (count < colours.size() && !(red == green && green == blue))
                    colours[count++] = {red, green, blue};
    return colours;
}

// Whether every channel of paA lies within paTolerance of paB's.
bool Near(const Rgb &paA, const Rgb &paB, int paTolerance);

// A point in a window's coordinates.
struct WindowPoint {
    int x;
    int y;
};

// An Xvfb of the benchmark's own on a free display, and one connection to it that watches
// top-level windows map, types keys through XTest and reads pixels back, as a user's hands and
// eyes would.
class XServer {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    ~XServer();

    // The screen an Xvfb has unless told otherwise.
    static constexpr char DefaultScreen[] = "1280x1024x24";

    // Effects: starts paXvfb with a screen of paScreen on display :N+paAfter where
    // ORVANTA_BENCH_DISPLAY is N, else on the first free display from :90 (the next when another
    // run takes it first), and connects within 15 s; false if it cannot. A second server of the
    // same benchmark takes paAfter 1.
    bool Start(const std::string &paXvfb, const char *paScreen = DefaultScreen, int paAfter = 0);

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

    // The first keycode that carries paKeysym; 0 if none does.
    xcb_keycode_t FindKey(xcb_keysym_t paKeysym) const;

    // Effects: presses and releases paKey. Returns the time of the press.
    TimePoint Press(xcb_keycode_t paKey);
    // Effects: presses paKey, or lets it go; held between the two. Each returns its time.
    TimePoint KeyDown(xcb_keycode_t paKey);
    TimePoint KeyUp(xcb_keycode_t paKey);
    // Effects: moves the pointer to paPointer in paWindow, done by the server on return. Returns
    // the time of the move.
    TimePoint MovePointer(xcb_window_t paWindow, WindowPoint paPointer);

    // The colours at paPoints of paWindow, all asked for before the first answer is read; none
    // while one of them cannot be read.
    std::optional<std::vector<Rgb>> Pixels(xcb_window_t paWindow,
                                           const std::vector<WindowPoint> &paPoints);

    // Effects: gives paWindow the keyboard focus, the pointer first moved to paPointer in it when
    // there is one, as a click would; both done by the server on return.
    void Focus(xcb_window_t paWindow, std::optional<WindowPoint> paPointer = std::nullopt);

private:
    // Effects: starts paXvfb on paDisplay and connects within 15 s; false if it cannot.
    bool StartOn(const std::string &paXvfb, const std::string &paDisplay, const char *paScreen);

    std::optional<Child> fServer; // owned: the Xvfb, stopped after the connection closes
    std::string fDisplay;
    xcb_connection_t *fConnection = nullptr; // owned
    xcb_window_t fRoot = 0;
};
