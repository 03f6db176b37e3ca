// SPDX-License-Identifier: MIT
// A decoded picture, cursor or icon, ready for the window model to draw.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace dl::formats {

enum class AssetKind { jpeg, gif, cursor, icon };

// One whole image file carried inside the program: the value of a window's
// or control's picture, cursor or icon.
struct Asset {
    std::string_view name; // "frmDemo1 background": what error messages call it
    AssetKind kind;
    // A reference, so that an asset is a constant however the bytes are
    // carried: descriptions point at assets before anything else starts.
    const std::span<const std::uint8_t>& bytes;
};

struct Picture {
    int width = 0;
    int height = 0;
    // Row-major, top row first, one 0xAARRGGBB value a pixel; alpha is 0
    // (transparent) or 255 (opaque), nothing in between. Transparent pixels
    // are 0 in all four bytes, whatever colour the file gave them.
    std::vector<std::uint32_t> argb;
    // Cursors only: the pixel that the pointer's position names.
    int hotspot_x = 0;
    int hotspot_y = 0;

    std::uint32_t at(int x, int y) const { return argb[std::size_t(y) * width + x]; }
};

// Raised for input that is truncated or inconsistent; the message names the
// asset and what is wrong with it.
class DecodeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Decodes the whole image file `bytes` of the given kind. `asset_name` is only
// used in error messages.
Picture decode_picture(std::span<const std::uint8_t> bytes, AssetKind kind,
                       std::string_view asset_name);

} // namespace dl::formats
