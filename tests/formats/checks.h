// SPDX-License-Identifier: MIT
// Comparisons of decoded pictures that say which pixel differs and how.
#pragma once

#include "formats/picture.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace dl::formats::testing {

// Helpers that turn a decoded picture, or a refusal to decode, into a googletest result whose
// message explains the mismatch. has_pixels compares the size first and the pixels second, while
// refuses runs decode_picture itself and judges the error it throws. Both return their result
// instead of recording it, so the caller has to wrap the call in EXPECT_TRUE or ASSERT_TRUE.
inline std::string hex(std::uint32_t value) {
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

inline std::string position(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// Every pixel exactly as expected; the first few differences are reported.
inline ::testing::AssertionResult has_pixels(const Picture& got, int width, int height,
                                             const std::vector<std::uint32_t>& expected) {
    // The size has to match before the loop, because `expected` is indexed with the given width
    // and `got` is read at the same coordinates.
    if (got.width != width || got.height != height) {
        return ::testing::AssertionFailure() << "size: expected " << width << " x " << height
                                             << ", got " << got.width << " x " << got.height;
    }
    auto failure = ::testing::AssertionFailure();
    int differences = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t want = expected[std::size_t(y) * width + x];
            // The count goes up only for a pixel that differs, and it goes on past five, so the
            // message lists five pixels but ends with the full total.
            if (got.at(x, y) != want && differences++ < 5) {
                failure << "pixel " << position(x, y) << ": expected " << hex(want) << ", got "
                        << hex(got.at(x, y)) << "; ";
            }
        }
    }
    if (differences == 0) {
        return ::testing::AssertionSuccess();
    }
    return failure << differences << " pixels differ";
}

// Decoding fails with a DecodeError whose message names the asset and
// contains `phrase`.
inline ::testing::AssertionResult refuses(std::span<const std::uint8_t> file, AssetKind kind,
                                          std::string_view asset_name, std::string_view phrase) {
    // Only DecodeError counts as a refusal; an exception of an unrelated type passes through to
    // the test and fails it there.
    try {
        const Picture picture = decode_picture(file, kind, asset_name);
        return ::testing::AssertionFailure()
               << "expected DecodeError mentioning \"" << phrase << "\", got a " << picture.width
               << " x " << picture.height << " picture";
    } catch (const DecodeError& error) {
        const std::string_view message = error.what();
        if (message.find(asset_name) == std::string_view::npos ||
            message.find(phrase) == std::string_view::npos) {
            return ::testing::AssertionFailure()
                   << "expected \"" << asset_name << "\" and \"" << phrase << "\" in: " << message;
        }
        return ::testing::AssertionSuccess();
    }
}

} // namespace dl::formats::testing
