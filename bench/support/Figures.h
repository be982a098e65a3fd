#pragma once

#include <chrono>
#include <limits>
#include <vector>

// A step that never came, and the figure of an empty set of steps.
inline constexpr double kNever = std::numeric_limits<double>::infinity();

double Milliseconds(std::chrono::steady_clock::duration paDuration);

// Nearest-rank percentile; paFraction 0.5 gives the median, kNever for no values.
double Percentile(std::vector<double> paValues, double paFraction);
