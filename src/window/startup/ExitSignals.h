#pragma once

// Requires: an application object. Effects: from now on SIGTERM, SIGINT and SIGHUP (a logout, or
// Ctrl+C in a terminal) end the program from any event loop, a dialog's too: every dialog up
// closes with its question unanswered and none is shown again (QtDialogs::EndAll); once their
// loops have returned, every top-level window closes as the window system's close would, so the
// window carries out what the operator deleted before the program ends, with exit code 0. The
// handler itself only writes to a pipe.
void CloseWindowsOnExitSignals();
