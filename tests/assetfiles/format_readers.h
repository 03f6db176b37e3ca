// SPDX-License-Identifier: MIT
// Small readers of the JPEG, GIF, CUR and ICO structure, written from the
// formats' published descriptions and independent of the asset tool.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace dl::assetfiles {

using Bytes = std::vector<std::uint8_t>;

Bytes read_asset(const std::string& file);

struct HuffmanTable {
    int table_class = 0; // 0 DC, 1 AC
    int id = 0;
    std::array<int, 16> code_counts{};
};

struct JpegComponent {
    int id = 0, h_sampling = 0, v_sampling = 0, quant_table = 0;
};

struct JpegLayout {
    std::vector<int> markers; // every marker outside entropy-coded data, in order
    int jfif_major = 0, jfif_minor = 0, density_unit = -1, x_density = 0, y_density = 0;
    int thumbnail_width = -1, thumbnail_height = -1;
    int precision = 0, width = 0, height = 0;
    std::vector<JpegComponent> components;
    int quant_tables = 0;
    std::vector<HuffmanTable> huffman_tables;
    int restart_interval = 0;
    int scans = 0, scan_components = 0;
    int restart_markers = 0;
    bool editor_metadata = false;  // APP13 "Photoshop 3.0" resource blocks
    bool metadata_preview = false; // a JPEG preview among them
    bool adobe = false;
    int adobe_transform = -1;
    std::size_t fill_bytes_before_end = 0;
};
JpegLayout read_jpeg_layout(std::span<const std::uint8_t> bytes);
// Whether the four tables are the example tables of the JPEG standard.
bool uses_standard_huffman_tables(const JpegLayout& layout);

struct GifLayout {
    std::string signature;
    int screen_width = 0, screen_height = 0;
    bool global_table = false;
    int colour_resolution = 0;
    bool sorted = false;
    int global_table_entries = 0;
    int background = -1, aspect = -1;
    std::array<std::uint32_t, 256> palette{}; // 0xRRGGBB
    int graphic_controls = 0, other_extensions = 0;
    int disposal = -1;
    bool user_input = true;
    int delay = -1;
    bool transparency = false;
    int transparent_index = -1;
    int images = 0;
    int left = -1, top = -1, width = 0, height = 0;
    bool local_table = true, interlaced = true;
    int lzw_minimum_code_size = 0;
    bool ends_with_trailer = false;
};
GifLayout read_gif_layout(std::span<const std::uint8_t> bytes);
// The pixels' palette indices, top row first, as giflib decodes them.
std::vector<std::uint8_t> read_gif_indices(std::span<const std::uint8_t> bytes);

// A one-image CUR or ICO file, its bitmap unpacked.
struct WindowsIconFile {
    int type = 0, images = 0;
    int width = 0, height = 0, colour_count = 0, reserved = -1;
    int field4 = 0, field6 = 0; // planes and bit count, or the cursor's hotspot
    std::uint32_t image_size = 0, image_offset = 0;
    int header_size = 0, bitmap_width = 0, bitmap_height = 0, planes = 0, bits_per_pixel = 0;
    int compression = -1;
    std::uint32_t image_size_field = 0;
    std::vector<std::uint32_t> palette; // 0xRRGGBB
    std::vector<int> colour_indices;    // 32 x 32, top row first
    std::vector<bool> mask_set;         // 32 x 32, top row first
};
WindowsIconFile read_windows_icon(std::span<const std::uint8_t> bytes);

} // namespace dl::assetfiles
