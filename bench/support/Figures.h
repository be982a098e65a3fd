#pragma once

#include <chrono>
#include <limits>
#include <vector>

// A step that never came, and the figure of an empty set of steps.
inline constexpr double kNever = std::numeric_limits<double>::infinity();

double Milliseconds(std::chrono::steady_clock::duration paDuration);

// The one percentile of every benchmark, by nearest rank: the smallest of paValues with at least
// paFraction of them at or below it. 0.5 gives the median (of an even count, the lower middle
// value), 1.0 the largest; kNever for no values.
double Percentile(std::vector<double> paValues, double paFraction);
