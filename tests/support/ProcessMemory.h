#pragma once

#include <sys/types.h>

#include <optional>

// A process's memory as Linux tells it in /proc, for the tests and benchmarks that watch it.
// Standard C++ and POSIX, so that the benchmarks built without Qt read it too.
namespace ProcessMemory {

// A field of process paPid's /proc status in megabytes: "VmRSS" the resident size now, "VmHWM"
// its peak; none when the process, or the field, is not there.
std::optional<double> StatusMb(pid_t paPid, const char *paField);
// Process paPid's resident size now, in megabytes; 0 if unknown.
double ResidentMb(pid_t paPid);
// This process's resident size now, in megabytes; 0 if unknown.
double ResidentMb();
// This process's peak resident size, in megabytes; 0 if unknown.
double PeakMb();
// Effects: this process's peak starts again from its present size; false if Linux refused.
bool ResetPeak();

} // namespace ProcessMemory
