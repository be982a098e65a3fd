#pragma once

#include <QString>

#include <optional>

// A process's memory as Linux tells it in /proc, for the tests and benchmarks that watch it.
namespace ProcessMemory {

// A field of /proc/paPid/status in megabytes: "VmRSS" the resident size now, "VmHWM" its peak;
// none when the process, or the field, is not there. paPid "self" is this process.
std::optional<double> StatusMb(const QString &paPid, const char *paField);
// This process's resident size now, in megabytes; 0 if unknown.
double ResidentMb();
// This process's peak resident size, in megabytes; 0 if unknown.
double PeakMb();
// Effects: this process's peak starts again from its present size.
void ResetPeak();

} // namespace ProcessMemory
