#pragma once

// Requires: an application object. Effects: from now on SIGTERM, SIGINT and SIGHUP (a logout, or
// Ctrl+C in a terminal) close every top-level window from the event loop, as the window system's
// close would: the window carries out what the operator deleted before the program ends. The
// handler itself only writes to a pipe.
void CloseWindowsOnExitSignals();
