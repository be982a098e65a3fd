/*
 * Gets memory figures by scanning a process's /proc status text line by line for a named field,
 * and resets this process's peak through /proc/self/clear_refs.
 */
#include "ProcessMemory.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace ProcessMemory {

std::optional<double> StatusMb(pid_t paPid, const char *paField) {
    std::ifstream status("/proc/" + std::to_string(paPid) + "/status");
    // The colon makes the whole name match, not just the start of a longer one.
    const std::string field = std::string(paField) + ':';
    // The figures are in kilobytes.
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, field.size(), field) == 0)
            return std::atof(line.c_str() + field.size()) / 1024;
    return std::nullopt;
}

double ResidentMb(pid_t paPid) {
    return StatusMb(paPid, "VmRSS").value_or(0);
}

double ResidentMb() {
    return ResidentMb(::getpid());
}

double PeakMb() {
    return StatusMb(::getpid(), "VmHWM").value_or(0);
}

bool ResetPeak() {
    std::ofstream refs("/proc/self/clear_refs");
    // Linux takes 5 as the request to reset the peak resident size; flushing brings any refusal
    // into the stream's state before it is returned.
    refs << '5';
    refs.flush();
    return static_cast<bool>(refs);
}

} // namespace ProcessMemory
