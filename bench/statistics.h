// SPDX-License-Identifier: MIT
// Order statistics of a set of measurements.
#pragma once

#include <vector>

namespace dl::bench {

// The p-th percentile (0..100) by linear interpolation between the closest
// ranks; the median is the 50th. Throws std::invalid_argument when empty.
double percentile(std::vector<double> values, double p);
inline double median(std::vector<double> values) {
    return percentile(std::move(values), 50);
}

} // namespace dl::bench
