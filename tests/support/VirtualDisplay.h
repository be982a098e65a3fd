#pragma once

#include <string>
#include <sys/types.h>

// An Xvfb of the test's own, on a display number the server picks itself, for the tests that need
// a real X server rather than the offscreen platform.
class VirtualDisplay {
public:
    // Effects: starts Xvfb with one 640 x 480 screen of depth 24, with or without the extension
    // that shares memory with clients, and waits up to 15 s until it takes connections; Name()
    // stays empty and Problem() says why where it does not.
    explicit VirtualDisplay(bool paSharedMemory = true);
    // Effects: stops the server and waits for it.
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // ":N", as DISPLAY takes it; empty if the server did not start.
    const std::string &Name() const { return fName; }
    const std::string &Problem() const { return fProblem; }

private:
    void Stop();

    pid_t fServer = -1; // owned: stopped with this object
    std::string fName;
    std::string fProblem;
};
