#pragma once

#include <functional>

// Effects: turns the event loop until paDone holds or 30 s pass. Returns paDone().
bool WaitFor(const std::function<bool()> &paDone);
