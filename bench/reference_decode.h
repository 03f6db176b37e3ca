// SPDX-License-Identifier: MIT
// The game's JPEG and GIF bytes decoded by libjpeg-turbo and giflib alone, as
// directly as the libraries allow, into the same 0xAARRGGBB pixels that the
// game's decoders produce: the yardstick for the game's own decoding.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace dl::bench {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

// libjpeg-turbo writes BGRA straight into the pixels, which on a
// little-endian machine is 0xAARRGGBB with alpha 255.
Pixels decode_jpeg_with_libjpeg_turbo(std::span<const std::uint8_t> bytes);
// giflib's whole-file read, then the colour table, the transparent index
// giving 0.
Pixels decode_gif_with_giflib(std::span<const std::uint8_t> bytes);

} // namespace dl::bench
