// SPDX-License-Identifier: MIT
// Pixel buffers that the art is drawn into and the file writers read from.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace dl::assettool {

// The bytes of a whole file.
using Bytes = std::vector<std::uint8_t>;

// 0xAARRGGBB, straight (not premultiplied) alpha.
using Argb = std::uint32_t;

constexpr Argb rgb(int r, int g, int b) {
    return 0xFF000000u | (Argb(r) << 16) | (Argb(g) << 8) | Argb(b);
}
constexpr int red(Argb c) {
    return int((c >> 16) & 0xFF);
}
constexpr int green(Argb c) {
    return int((c >> 8) & 0xFF);
}
constexpr int blue(Argb c) {
    return int(c & 0xFF);
}
constexpr int alpha(Argb c) {
    return int(c >> 24);
}

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Argb> pixels; // row-major, top row first

    Image() = default;
    Image(int w, int h, Argb fill = 0) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
    Argb& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    Argb at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// A palette picture as GIF, CUR and ICO files store it.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices; // row-major, top row first
    std::array<Argb, 256> palette{};   // unused entries stay black
    int transparent_index = -1;        // -1: every pixel is opaque

    std::uint8_t at(int x, int y) const { return indices[std::size_t(y) * width + x]; }
    Image to_image() const;
};

} // namespace dl::assettool
