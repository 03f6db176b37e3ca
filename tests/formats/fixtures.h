// SPDX-License-Identifier: MIT
// Small picture files made in memory for the decoder tests: JPEG and GIF through
// the encoding halves of libjpeg and giflib, cursors and icons byte by byte.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace dl::formats::testing {

using Bytes = std::vector<std::uint8_t>;
using Rgb = std::array<std::uint8_t, 3>;

constexpr std::uint32_t argb(Rgb colour) {
    return 0xFF000000u | std::uint32_t(colour[0]) << 16 | std::uint32_t(colour[1]) << 8 | colour[2];
}

struct JpegOptions {
    bool subsample_420 = false;
    int restart_rows = 0; // 0: no restart interval
    bool adobe_marker = false;
    bool photoshop_segment = false; // an APP13 segment of editor metadata
    int dots_per_inch = 72;
    bool progressive = false;
    bool arithmetic = false;
    // The samples are Y, Cb, Cr already, so the encoder converts nothing.
    bool samples_are_ycbcr = false;
};

// `samples` holds width * height triples, top row first.
Bytes encode_jpeg(int width, int height, const std::vector<Rgb>& samples,
                  const JpegOptions& options = {});

struct GifPicture {
    int screen_width = 0;
    int screen_height = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<Rgb> colour_table{};     // a power of two, 2 to 256 entries
    std::vector<std::uint8_t> indices{}; // width * height, top row first
    std::optional<int> transparent_index{};
    // The table goes with the image instead of the screen: no global table.
    bool local_colour_table = false;
    // One 1 x 1 image after the first for each table here, each carrying it
    // as its local table.
    std::vector<std::vector<Rgb>> later_image_tables{};
};

Bytes encode_gif(const GifPicture& picture);

// Replaces a 256-entry global colour table by its first `entries` colours,
// leaving the image's data (and so its larger indices) as it was.
Bytes shrink_global_colour_table(const Bytes& gif, int entries);

struct BitmapPicture {
    int width = 0;
    int height = 0;
    int bits_per_pixel = 4;
    std::vector<Rgb> palette{};          // empty for 24 bits per pixel
    std::vector<std::uint32_t> pixels{}; // palette indices, or 0xRRGGBB at 24 bits; top row first
    std::vector<bool> transparent{};     // the AND mask, top row first
};

struct DirectoryEntry {
    std::uint16_t file_type = 2; // 2 cursor, 1 icon
    std::uint8_t width = 32;
    std::uint8_t height = 32;
    std::uint8_t colour_count = 16;
    std::uint16_t planes_or_hotspot_x = 0;
    std::uint16_t bit_count_or_hotspot_y = 0;
    bool header_states_image_size = true; // false: the header's image-size field is 0
};

// A one-image CUR or ICO file: 6-byte header, one 16-byte entry, the image at 22.
Bytes build_cursor_icon(const BitmapPicture& picture, const DirectoryEntry& entry);

// Offsets of fields in such a file, for tests that break one.
namespace field {
inline constexpr std::size_t file_type = 2;
inline constexpr std::size_t image_count = 4;
inline constexpr std::size_t image_size = 14;
inline constexpr std::size_t image_offset = 18;
inline constexpr std::size_t header_size = 22;
inline constexpr std::size_t bitmap_width = 26;
inline constexpr std::size_t bitmap_height = 30;
inline constexpr std::size_t bits_per_pixel = 36;
inline constexpr std::size_t compression = 38;
inline constexpr std::size_t colours_used = 54;
} // namespace field

void put_u16(Bytes& bytes, std::size_t offset, std::uint16_t value);
void put_u32(Bytes& bytes, std::size_t offset, std::uint32_t value);

// The 16 colours of the standard Windows palette, in its order.
const std::vector<Rgb>& windows_palette();

} // namespace dl::formats::testing
