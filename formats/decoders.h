// SPDX-License-Identifier: MIT
// The per-format decoders behind decode_picture, and what they share.
#pragma once

#include "formats/picture.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace dl::formats::detail {

// No asset comes near this; the limit keeps a hostile header from asking for
// gigabytes before a single pixel has been read.
inline constexpr int max_picture_side = 4096;

constexpr std::uint32_t opaque(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return 0xFF000000u | std::uint32_t(red) << 16 | std::uint32_t(green) << 8 | blue;
}

[[noreturn]] inline void fail(std::string_view asset_name, std::string_view problem) {
    throw DecodeError(std::string(asset_name) + ": " + std::string(problem));
}

Picture decode_jpeg(std::span<const std::uint8_t> bytes, std::string_view asset_name);
Picture decode_gif(std::span<const std::uint8_t> bytes, std::string_view asset_name);
// `kind` is AssetKind::cursor or AssetKind::icon; the file's own type must match.
Picture decode_cursor_icon(std::span<const std::uint8_t> bytes, AssetKind kind,
                           std::string_view asset_name);

} // namespace dl::formats::detail
