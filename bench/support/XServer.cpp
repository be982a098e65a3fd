/*
 * Runs an X server for a benchmark and drives it over one xcb connection: it finds a display,
 * launches the server as a child, then types keys, moves the pointer and reads pixels there. Start
 * picks the display and StartOn launches and connects; the other methods use the connection
 * without checking it, so they need a Start that returned true. Requests are only buffered until a
 * flush or a wait for a reply, which is why the input methods end in one. Events stay queued on
 * the connection until WaitForMap reads them or Drain discards them.
 */
#include "XServer.h"

#include <xcb/xtest.h>

#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>
#include <vector>

// The bound is inclusive and holds for each channel by itself: with a tolerance of 10, 150 matches
// 160 but not 161, however close the other two channels are.
bool Near(const Rgb &paA, const Rgb &paB, int paTolerance) {
    return std::abs(paA.red - paB.red) <= paTolerance &&
           std::abs(paA.green - paB.green) <= paTolerance &&
           std::abs(paA.blue - paB.blue) <= paTolerance;
}

// The body runs before the members are destroyed, so the connection closes while the server in
// fServer still runs.
XServer::~XServer() {
    if (fConnection)
        xcb_disconnect(fConnection);
}

namespace {

// Whether display :paNumber looks free: no lock file and no socket.
bool LooksFree(int paNumber) {
    const std::string name = std::to_string(paNumber);
    return ::access(("/tmp/.X" + name + "-lock").c_str(), F_OK) != 0 &&
           ::access(("/tmp/.X11-unix/X" + name).c_str(), F_OK) != 0;
}

// The free displays tried before giving up: one that looked free may be taken by another run
// before this Xvfb locks it, and then the next is tried.
constexpr int kDisplayTries = 3;

} // namespace

// A display given by the environment gets a single attempt with no look at whether it is free; 100
// with paAfter 1 gives :101. The search ignores paAfter, as a server already running has left its
// lock file and is passed over.
bool XServer::Start(const std::string &paXvfb, const char *paScreen, int paAfter) {
    // A machine shared with other runs may hand this one a display of its own.
    if (const char *given = std::getenv("ORVANTA_BENCH_DISPLAY"); given != nullptr && *given)
        return StartOn(paXvfb, ":" + std::to_string(std::atoi(given) + paAfter), paScreen);
    int tries = 0;
    for (int number = 90; number < 190 && tries < kDisplayTries; ++number) {
        // A display in use costs no try: with :90 taken and the next ones free, the tries go to
        // :91, :92 and :93.
        if (!LooksFree(number))
            continue;
        ++tries;
        if (StartOn(paXvfb, ":" + std::to_string(number), paScreen))
            return true;
    }
    return false;
}

bool XServer::StartOn(const std::string &paXvfb, const std::string &paDisplay,
                      const char *paScreen) {
    // Stops the Xvfb left by a failed try before the next one starts.
    fServer.reset();
    fDisplay = paDisplay;
    ChildSetup setup;
    setup.endWithBenchmark = true;
    fServer.emplace(
        paXvfb, std::vector<std::string>{fDisplay, "-screen", "0", paScreen, "-nolisten", "tcp"},
        setup);
    const TimePoint deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
        // xcb_connect returns an object even when it fails, so the error is asked for separately
        // and a rejected object still has to be disconnected.
        xcb_connection_t *connection = xcb_connect(fDisplay.c_str(), nullptr);
        // A server there while this Xvfb has ended is another run's.
        if (!xcb_connection_has_error(connection) && fServer->Alive()) {
            fConnection = connection;
            break;
        }
        xcb_disconnect(connection);
        // An Xvfb that has ended will not come back, so Start can go on to the next display
        // without sitting out the 15 s.
        if (!fServer->Alive())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!fConnection)
        return false;
    fRoot = xcb_setup_roots_iterator(xcb_get_setup(fConnection)).data->root;
    // Selected on the root, this mask reports the mapping of its direct children, the top-level
    // windows; WaitForMap would see no map event without it.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(fConnection, fRoot, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(fConnection);
    return true;
}

void XServer::Drain() {
    xcb_flush(fConnection);
    while (xcb_generic_event_t *event = xcb_poll_for_event(fConnection))
        std::free(event);
}

std::optional<std::pair<XServer::TimePoint, xcb_window_t>>
XServer::WaitForMap(Child &paProgram, TimePoint paDeadline,
                    const std::function<void()> &paEachRound) {
    // xcb may already hold events it has read from the socket, which poll would not report, so
    // each round empties the queue before sleeping. The 20 ms limit brings the loop back to the
    // deadline, paEachRound and the child's state even when the server is silent.
    pollfd watched{xcb_get_file_descriptor(fConnection), POLLIN, 0};
    while (std::chrono::steady_clock::now() < paDeadline) {
        if (paEachRound)
            paEachRound();
        while (xcb_generic_event_t *event = xcb_poll_for_event(fConnection)) {
            const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
            // The top bit of the type only marks an event sent by another client, so it is masked
            // off. Override-redirect windows, such as menus and tooltips, do not count.
            const bool mapped =
                (event->response_type & 0x7f) == XCB_MAP_NOTIFY && !map->override_redirect;
            const xcb_window_t window = map->window;
            std::free(event);
            // Events behind this one stay queued, and a later call would return their windows
            // first unless Drain is called in between.
            if (mapped)
                return std::make_pair(std::chrono::steady_clock::now(), window);
        }
        if (xcb_connection_has_error(fConnection) || !paProgram.Alive())
            return std::nullopt;
        ::poll(&watched, 1, 20);
    }
    return std::nullopt;
}

// The reply is a flat table with perKeycode entries for each keycode, so the division gives the
// row: with min_keycode 8 and 7 entries a key, index 212 is row 30, keycode 38. A keysym in a
// shifted column matches too, but the modifier it needs is not reported. X keycodes start at 8,
// which leaves 0 free to mean none.
xcb_keycode_t XServer::FindKey(xcb_keysym_t paKeysym) const {
    const xcb_setup_t *setup = xcb_get_setup(fConnection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *mapping = xcb_get_keyboard_mapping_reply(
        fConnection,
        xcb_get_keyboard_mapping(fConnection, setup->min_keycode, static_cast<uint8_t>(count)),
        nullptr);
    if (!mapping)
        return 0;
    xcb_keycode_t found = 0;
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
    const int perKeycode = mapping->keysyms_per_keycode;
    for (int index = 0; index < count * perKeycode && found == 0; ++index)
        if (keysyms[index] == paKeysym)
            found = static_cast<xcb_keycode_t>(setup->min_keycode + index / perKeycode);
    std::free(mapping);
    return found;
}

XServer::TimePoint XServer::Press(xcb_keycode_t paKey) {
    // Read before the requests are queued, so a latency measured from it includes sending them.
    const TimePoint pressed = std::chrono::steady_clock::now();
    xcb_test_fake_input(fConnection, XCB_KEY_PRESS, paKey, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(fConnection, XCB_KEY_RELEASE, paKey, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(fConnection);
    return pressed;
}

XServer::TimePoint XServer::KeyDown(xcb_keycode_t paKey) {
    const TimePoint pressed = std::chrono::steady_clock::now();
    xcb_test_fake_input(fConnection, XCB_KEY_PRESS, paKey, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(fConnection);
    return pressed;
}

XServer::TimePoint XServer::KeyUp(xcb_keycode_t paKey) {
    const TimePoint released = std::chrono::steady_clock::now();
    xcb_test_fake_input(fConnection, XCB_KEY_RELEASE, paKey, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(fConnection);
    return released;
}

XServer::TimePoint XServer::MovePointer(xcb_window_t paWindow, WindowPoint paPointer) {
    // XTest takes root coordinates: a window at 100,50 and a point of 10,20 give 110,70. This
    // round trip comes before the clock is read, so it does not count in the measured time.
    // Without a reply nothing moves, yet a time is still returned.
    xcb_translate_coordinates_reply_t *origin = xcb_translate_coordinates_reply(
        fConnection, xcb_translate_coordinates(fConnection, paWindow, fRoot, 0, 0), nullptr);
    const TimePoint moved = std::chrono::steady_clock::now();
    if (origin) {
        xcb_test_fake_input(fConnection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, fRoot,
                            static_cast<int16_t>(origin->dst_x + paPointer.x),
                            static_cast<int16_t>(origin->dst_y + paPointer.y), 0);
        std::free(origin);
    }
    xcb_flush(fConnection);
    return moved;
}

std::optional<std::vector<Rgb>> XServer::Pixels(xcb_window_t paWindow,
                                                const std::vector<WindowPoint> &paPoints) {
    std::vector<xcb_get_image_cookie_t> cookies;
    for (const WindowPoint &point : paPoints)
        cookies.push_back(xcb_get_image(fConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, paWindow,
                                        static_cast<int16_t>(point.x),
                                        static_cast<int16_t>(point.y), 1, 1, ~0u));
    // Depth 24 comes as 32 bits a pixel, red in the high byte of the value.
    const bool lsbFirst = xcb_get_setup(fConnection)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    std::vector<Rgb> colours;
    bool complete = true;
    // The loop goes on after a failure so that each reply is collected and freed; xcb would
    // otherwise keep the rest for the life of the connection.
    for (const xcb_get_image_cookie_t &cookie : cookies) {
        xcb_get_image_reply_t *reply = xcb_get_image_reply(fConnection, cookie, nullptr);
        if (reply && xcb_get_image_data_length(reply) >= 4) {
            const uint8_t *bytes = xcb_get_image_data(reply);
            // The colour 210, 90, 30 is the value 0x00D25A1E: its bytes arrive as 1E 5A D2 00 when
            // the lowest comes first, else as 00 D2 5A 1E.
            colours.push_back(lsbFirst ? Rgb{bytes[2], bytes[1], bytes[0]}
                                       : Rgb{bytes[1], bytes[2], bytes[3]});
        } else {
            complete = false;
        }
        std::free(reply);
    }
    if (!complete)
        return std::nullopt;
    return colours;
}

void XServer::Focus(xcb_window_t paWindow, std::optional<WindowPoint> paPointer) {
    if (paPointer) {
        xcb_translate_coordinates_reply_t *origin = xcb_translate_coordinates_reply(
            fConnection, xcb_translate_coordinates(fConnection, paWindow, fRoot, 0, 0), nullptr);
        if (origin) {
            xcb_test_fake_input(fConnection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, fRoot,
                                static_cast<int16_t>(origin->dst_x + paPointer->x),
                                static_cast<int16_t>(origin->dst_y + paPointer->y), 0);
            std::free(origin);
        }
    }
    // Should paWindow stop being viewable, the server hands the focus to its parent.
    xcb_set_input_focus(fConnection, XCB_INPUT_FOCUS_PARENT, paWindow, XCB_CURRENT_TIME);
    // A round trip, so the server has done both before the first key.
    std::free(xcb_get_input_focus_reply(fConnection, xcb_get_input_focus(fConnection), nullptr));
}
