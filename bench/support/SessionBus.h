#pragma once

#include "Child.h"

#include <optional>
#include <string>

// A session bus of the benchmark's own, as every desktop session has one: without it, Qt's
// accessibility bridge spends milliseconds of each start trying to launch one.
class SessionBus {
public:
    // Effects: starts the dbus-daemon found in PATH, waits up to 10 s for its address and puts it
    // in paClients' environment; paClients stay as they were if none came.
    void Start(ChildSetup &paClients);

    // Says for the benchmark's log whether the bus is its own.
    const char *Summary() const;

private:
    std::optional<Child> fDaemon; // owned: the daemon ends with this, or with the benchmark
    bool fOwn = false;            // the daemon gave its address
};
