// SPDX-License-Identifier: MIT
// How light a colour looks, and how two colours stand apart, by the sRGB
// relative luminance that legibility guidelines measure contrast with.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace dl::assetfiles {

inline double relative_luminance(std::uint32_t rgb) {
    auto linear = [](std::uint32_t channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb >> 16 & 0xFF) + 0.7152 * linear(rgb >> 8 & 0xFF) +
           0.0722 * linear(rgb & 0xFF);
}

// CIE lightness L*, from 0 (black) to 100 (white): how light a colour looks,
// on an even scale.
inline double lightness(std::uint32_t rgb) {
    const double y = relative_luminance(rgb);
    return y > 216.0 / 24389.0 ? 116.0 * std::cbrt(y) - 16.0 : y * 24389.0 / 27.0;
}

// From 1 (no difference) to 21 (black on white), whichever is lighter.
inline double contrast_ratio(double luminance_a, double luminance_b) {
    return (std::max(luminance_a, luminance_b) + 0.05) /
           (std::min(luminance_a, luminance_b) + 0.05);
}

} // namespace dl::assetfiles
