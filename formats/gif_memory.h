// SPDX-License-Identifier: MIT
// giflib reads through a callback: this one reads a GIF held in memory, for
// the game's decoder and for the benchmarks' giflib yardstick alike.
#pragma once

#include <gif_lib.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace dl::formats {

// How far giflib has read `bytes`; it must outlive the GifFileType opened
// on it.
struct GifMemorySource {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

// DGifOpen over `source`: null, with `error` set, when giflib refuses it.
GifFileType* open_gif_in_memory(GifMemorySource& source, int* error);

} // namespace dl::formats
