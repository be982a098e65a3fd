#include "XServer.h"

#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>
#include <vector>

XServer::~XServer() {
    if (fConnection)
        xcb_disconnect(fConnection);
}

bool XServer::Start(const std::string &paXvfb) {
    for (int number = 90; number < 190 && fDisplay.empty(); ++number) {
        const std::string name = std::to_string(number);
        if (::access(("/tmp/.X" + name + "-lock").c_str(), F_OK) != 0 &&
            ::access(("/tmp/.X11-unix/X" + name).c_str(), F_OK) != 0)
            fDisplay = ":" + name;
    }
    if (fDisplay.empty())
        return false;
    ChildSetup setup;
    setup.endWithBenchmark = true;
    fServer.emplace(
        paXvfb,
        std::vector<std::string>{fDisplay, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
        setup);
    const TimePoint deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
        xcb_connection_t *connection = xcb_connect(fDisplay.c_str(), nullptr);
        if (!xcb_connection_has_error(connection)) {
            fConnection = connection;
            break;
        }
        xcb_disconnect(connection);
        if (!fServer->Alive())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!fConnection)
        return false;
    fRoot = xcb_setup_roots_iterator(xcb_get_setup(fConnection)).data->root;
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
    pollfd watched{xcb_get_file_descriptor(fConnection), POLLIN, 0};
    while (std::chrono::steady_clock::now() < paDeadline) {
        if (paEachRound)
            paEachRound();
        while (xcb_generic_event_t *event = xcb_poll_for_event(fConnection)) {
            const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
            const bool mapped =
                (event->response_type & 0x7f) == XCB_MAP_NOTIFY && !map->override_redirect;
            const xcb_window_t window = map->window;
            std::free(event);
            if (mapped)
                return std::make_pair(std::chrono::steady_clock::now(), window);
        }
        if (xcb_connection_has_error(fConnection) || !paProgram.Alive())
            return std::nullopt;
        ::poll(&watched, 1, 20);
    }
    return std::nullopt;
}
