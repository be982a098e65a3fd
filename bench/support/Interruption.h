#pragma once

// A benchmark that runs servers and programs of its own ends them like any other failure when it
// is interrupted: signals only set a flag, and every wait checks it.

// Effects: SIGINT, SIGTERM and SIGHUP set the flag; a closed output fails a write instead of
// ending the process before it cleans up. Call first in main.
void EndWaitsOnSignals();

// Effects: throws std::runtime_error("interrupted") once a signal has set the flag.
void CheckInterrupted();
