// SPDX-License-Identifier: MIT
#include "bench/statistics.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace dl::bench {

// Sorts its own copy of the measurements, then interpolates between the two neighbours of a
// fractional rank.
double percentile(std::vector<double> values, double p) {
    if (values.empty())
        throw std::invalid_argument("percentile of no measurements");
    std::sort(values.begin(), values.end());
    const double rank = std::clamp(p, 0.0, 100.0) / 100.0 * double(values.size() - 1);
    const auto below = std::size_t(std::floor(rank));
    // For p = 50 over 1, 2, 4, 8 the rank is 1.5, so the result is 2 + 0.5 * 2 = 3.
    const auto above = std::min(below + 1, values.size() - 1);
    return values[below] + (rank - double(below)) * (values[above] - values[below]);
}

} // namespace dl::bench
