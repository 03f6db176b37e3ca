// SPDX-License-Identifier: MIT
#include "platform/pixel_scale.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace dl::platform {

namespace {

// Chooses how many screen pixels each game pixel spans and enlarges pictures by that factor.
// choose_pixel_scale goes through the hints in order of strength, using desktop_scale to interpret
// the desktop's settings and largest_that_fits to hold the result to the screen. xft_dpi_in
// extracts one of those hints from resource text, and enlarge_into does the copying for enlarged.
constexpr PixelSize design_size{640, 480};

// Works in tenths to stay in whole numbers. On 1920 x 1080 with one tenth spare, scale 2 needs
// 9600 <= 9720 in height and fits; scale 3 needs 14400 and does not.
bool fits(int scale, PixelSize screen, int spare_tenths) {
    auto within = [&](int design, int available) {
        return 10 * design * scale <= (10 - spare_tenths) * available;
    };
    return within(design_size.width, screen.width) && within(design_size.height, screen.height);
}

// Stops at 1 without testing it, so a screen smaller than the design size still gets a usable
// scale.
int largest_that_fits(PixelSize screen, int spare_tenths) {
    int scale = largest_pixel_scale;
    while (scale > 1 && !fits(scale, screen, spare_tenths))
        --scale;
    return scale;
}

std::optional<int> desktop_scale(const PixelScaleHints& hints) {
    if (hints.gdk_scale) {
        int value = 0;
        const std::string_view text = *hints.gdk_scale;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be a number above 1: "1.5" stops at the point and is rejected, and
        // the dpi is tried next.
        if (error == std::errc{} && end == text.data() + text.size() && value > 1)
            return value;
    }
    // The finite test matters because from_chars also reads "inf". 144 dpi is ignored, 192 gives
    // 2, and 240 gives 2 as the fraction is dropped; the cap comes before the cast so that a huge
    // value still fits an int.
    if (hints.xft_dpi && std::isfinite(*hints.xft_dpi) && *hints.xft_dpi >= 2 * 96.0)
        return int(std::min(*hints.xft_dpi / 96.0, double(largest_pixel_scale)));
    return std::nullopt;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

int choose_pixel_scale(const PixelScaleHints& hints) {
    // The player's number is held to the allowed range but not to the screen.
    if (hints.asked)
        return std::clamp(*hints.asked, 1, largest_pixel_scale);
    // GDK_SCALE 3 on 1920 x 1080 comes down to 2, because 3 x 480 is taller than the screen.
    if (auto desktop = desktop_scale(hints))
        return std::min(*desktop, largest_that_fits(hints.screen, 0));
    return largest_that_fits(hints.screen, 1);
}

std::vector<std::uint32_t> enlarged(PixelView picture, int n) {
    std::vector<std::uint32_t> pixels(std::size_t(picture.width) * std::size_t(picture.height) *
                                      std::size_t(n) * std::size_t(n));
    enlarge_into(picture, n, pixels.data());
    return pixels;
}

void enlarge_into(PixelView picture, int n, std::uint32_t* out) {
    const std::size_t width = std::size_t(picture.width) * std::size_t(n);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint32_t* row = picture.pixels + std::ptrdiff_t(y) * picture.pitch;
        // The first enlarged row is built pixel by pixel, then copied whole n - 1 times.
        std::uint32_t* const first_copy = out;
        for (int x = 0; x < picture.width; ++x)
            out = std::fill_n(out, n, row[x]);
        for (int copy = 1; copy < n; ++copy)
            out = std::copy_n(first_copy, width, out);
    }
}

std::optional<double> xft_dpi_in(std::string_view resources) {
    while (!resources.empty()) {
        const auto end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || trimmed(line.substr(0, colon)) != "Xft.dpi")
            continue;
        const std::string_view value = trimmed(line.substr(colon + 1));
        double dpi = 0;
        auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), dpi);
        // The first Xft.dpi line decides: if its value is malformed or not positive, later lines
        // are not tried.
        if (error == std::errc{} && stop == value.data() + value.size() && dpi > 0)
            return dpi;
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace dl::platform
