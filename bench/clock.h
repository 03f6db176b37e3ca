// SPDX-License-Identifier: MIT
// The one clock every benchmark reads: CLOCK_MONOTONIC in nanoseconds, the
// same in every process on the machine, so that a time taken by the runner
// before it starts a program can be set against one the program reports.
#pragma once

#include <cstdint>
#include <ctime>

namespace dl::bench {

inline std::int64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

inline double ns_to_ms(std::int64_t ns) {
    return double(ns) / 1e6;
}

} // namespace dl::bench
