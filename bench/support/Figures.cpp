/*
 * Converts durations to milliseconds and picks percentiles from a sorted copy of the values.
 */
#include "Figures.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

double Milliseconds(std::chrono::steady_clock::duration paDuration) {
    return std::chrono::duration<double, std::milli>(paDuration).count();
}

double Percentile(std::vector<double> paValues, double paFraction) {
    if (paValues.empty())
        return kNever;
    std::sort(paValues.begin(), paValues.end());
    // Five values at 0.5 give rank 3, index 2; rank 0 becomes 1.
    const auto rank = static_cast<std::size_t>(std::ceil(paFraction * paValues.size()));
    return paValues[std::max<std::size_t>(rank, 1) - 1];
}
