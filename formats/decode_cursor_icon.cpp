// SPDX-License-Identifier: MIT
// Windows cursor (CUR) and icon (ICO) files: the first image of the directory,
// a device-independent bitmap with its AND mask. Every field comes from a file
// we do not trust, so every read is bounds-checked.

#include "formats/decoders.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace dl::formats::detail {
namespace {

// A bounds-checked window on the file; a read past its end is a DecodeError
// that says which part of the file is missing.
class ByteWindow {
  public:
    ByteWindow(std::span<const std::uint8_t> bytes, std::size_t start_in_file,
               std::string_view asset_name)
        : bytes_(bytes), start_in_file_(start_in_file), asset_name_(asset_name) {}

    // `offset` and `size` come straight from the file: the check must not overflow.
    ByteWindow slice(std::uint64_t offset, std::uint64_t size, std::string_view what) const {
        if (offset > bytes_.size() || size > bytes_.size() - offset) {
            const std::uint64_t available =
                bytes_.size() - std::min<std::uint64_t>(offset, bytes_.size());
            fail(asset_name_, std::string(what) + " needs " + std::to_string(size) +
                                  " bytes at file offset " +
                                  std::to_string(start_in_file_ + offset) + ", but only " +
                                  std::to_string(available) + " are there");
        }
        return ByteWindow(bytes_.subspan(offset, size), start_in_file_ + offset, asset_name_);
    }

    std::size_t size() const { return bytes_.size(); }
    bool starts_with(std::span<const std::uint8_t> prefix) const {
        return bytes_.size() >= prefix.size() &&
               std::equal(prefix.begin(), prefix.end(), bytes_.begin());
    }
    std::uint8_t operator[](std::size_t index) const { return bytes_[index]; }

    // Little-endian fields; callers slice first, so these stay within bounds.
    std::uint16_t u16(std::size_t offset) const {
        return std::uint16_t(bytes_[offset] | bytes_[offset + 1] << 8);
    }
    std::uint32_t u32(std::size_t offset) const {
        return std::uint32_t(u16(offset)) | std::uint32_t(u16(offset + 2)) << 16;
    }
    std::int32_t i32(std::size_t offset) const { return std::int32_t(u32(offset)); }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t start_in_file_;
    std::string_view asset_name_;
};

constexpr std::size_t directory_header_size = 6;
constexpr std::size_t directory_entry_size = 16;
constexpr std::size_t bitmap_header_size = 40;
// Neither format's directory can describe a larger picture.
constexpr int max_side = 256;
constexpr std::array<std::uint8_t, 4> png_signature{0x89, 'P', 'N', 'G'};

std::uint64_t row_stride(int width, int bits_per_pixel) {
    return (std::uint64_t(width) * bits_per_pixel + 31) / 32 * 4;
}

unsigned colour_index(const ByteWindow& row, int x, int bits_per_pixel) {
    switch (bits_per_pixel) {
    case 1:
        return row[x / 8] >> (7 - x % 8) & 1;
    case 4:
        return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
    default:
        return row[x];
    }
}

Picture decode_bitmap(const ByteWindow& image, std::string_view asset_name) {
    if (image.starts_with(png_signature)) {
        fail(asset_name, "PNG-compressed images are not supported");
    }
    const ByteWindow header = image.slice(0, bitmap_header_size, "bitmap information header");
    const std::uint32_t header_size = header.u32(0);
    const std::int32_t width = header.i32(4);
    const std::int32_t stacked_height = header.i32(8);
    const int bits_per_pixel = header.u16(14);
    const std::uint32_t compression = header.u32(16);
    const std::uint32_t colours_used = header.u32(32);

    if (header_size < bitmap_header_size) {
        fail(asset_name, "bitmap information header claims " + std::to_string(header_size) +
                             " bytes, fewer than 40");
    }
    if (compression != 0) {
        fail(asset_name, "compressed bitmaps are not supported (compression " +
                             std::to_string(compression) + ")");
    }
    // The bitmap's height counts the colour bitmap and the AND mask together.
    if (width <= 0 || width > max_side || stacked_height <= 0 || stacked_height % 2 != 0 ||
        stacked_height / 2 > max_side) {
        fail(asset_name, "bitmap of " + std::to_string(width) + " x " +
                             std::to_string(stacked_height) +
                             " is not a picture of 1 to 256 pixels a side over its mask");
    }
    if (bits_per_pixel != 1 && bits_per_pixel != 4 && bits_per_pixel != 8 && bits_per_pixel != 24) {
        fail(asset_name, std::to_string(bits_per_pixel) + " bits per pixel are not supported");
    }
    const int height = stacked_height / 2;
    const bool has_palette = bits_per_pixel <= 8;
    const std::uint64_t full_palette = has_palette ? 1u << bits_per_pixel : 0;
    if (has_palette && colours_used > full_palette) {
        fail(asset_name, "palette of " + std::to_string(colours_used) + " colours for " +
                             std::to_string(bits_per_pixel) + " bits per pixel");
    }
    // A true-colour bitmap may still carry a palette, which only helps displays
    // with fewer colours; it is skipped.
    const std::uint64_t palette_entries = colours_used != 0 ? colours_used : full_palette;
    const ByteWindow palette = image.slice(header_size, palette_entries * 4, "palette");

    // The header's image-size field is 0 in some files and counts the mask in
    // others but not in all, so both sizes come from the geometry.
    const std::uint64_t colour_stride = row_stride(width, bits_per_pixel);
    const std::uint64_t mask_stride = row_stride(width, 1);
    const std::uint64_t colour_start = header_size + palette.size();
    const ByteWindow colour_bitmap =
        image.slice(colour_start, colour_stride * height, "colour bitmap");
    const ByteWindow mask =
        image.slice(colour_start + colour_bitmap.size(), mask_stride * height, "AND mask");

    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.argb.assign(std::size_t(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        // Both bitmaps store the bottom row first.
        const std::uint64_t stored_row = std::uint64_t(height - 1 - y);
        const ByteWindow colour_row =
            colour_bitmap.slice(stored_row * colour_stride, colour_stride, "colour bitmap row");
        const ByteWindow mask_row = mask.slice(stored_row * mask_stride, mask_stride, "mask row");
        for (int x = 0; x < width; ++x) {
            std::uint32_t colour;
            if (has_palette) {
                const unsigned index = colour_index(colour_row, x, bits_per_pixel);
                if (index >= palette_entries) {
                    fail(asset_name, "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                         ") uses colour index " + std::to_string(index) +
                                         " past the " + std::to_string(palette_entries) +
                                         "-entry palette");
                }
                const ByteWindow entry = palette.slice(index * 4, 4, "palette entry");
                colour = opaque(entry[2], entry[1], entry[0]);
            } else {
                colour = opaque(colour_row[3 * x + 2], colour_row[3 * x + 1], colour_row[3 * x]);
            }
            // A set mask bit makes the pixel transparent; over a non-black
            // colour Windows would invert the screen there, which no asset does.
            const bool transparent = (mask_row[x / 8] >> (7 - x % 8) & 1) != 0;
            if (!transparent) {
                picture.argb[std::size_t(y) * width + x] = colour;
            }
        }
    }
    return picture;
}

} // namespace

Picture decode_cursor_icon(std::span<const std::uint8_t> bytes, AssetKind kind,
                           std::string_view asset_name) {
    const ByteWindow file(bytes, 0, asset_name);
    const ByteWindow header = file.slice(0, directory_header_size, "file header");
    const bool cursor = kind == AssetKind::cursor;
    const unsigned expected_type = cursor ? 2 : 1;
    if (header.u16(0) != 0 || header.u16(2) != expected_type) {
        fail(asset_name, std::string("not a Windows ") + (cursor ? "cursor" : "icon") +
                             " file (reserved " + std::to_string(header.u16(0)) + ", type " +
                             std::to_string(header.u16(2)) + ")");
    }
    if (header.u16(4) == 0) {
        fail(asset_name, "the image directory is empty");
    }
    const ByteWindow entry =
        file.slice(directory_header_size, directory_entry_size, "first directory entry");
    // The entry's colour count, planes and bit count are not trusted for the
    // depth (icon writers leave them 0); in a cursor, planes and bit count are
    // the hotspot.
    const ByteWindow image = file.slice(entry.u32(12), entry.u32(8), "image");
    Picture picture = decode_bitmap(image, asset_name);
    if (cursor) {
        picture.hotspot_x = entry.u16(4);
        picture.hotspot_y = entry.u16(6);
        if (picture.hotspot_x >= picture.width || picture.hotspot_y >= picture.height) {
            fail(asset_name, "hotspot (" + std::to_string(picture.hotspot_x) + ", " +
                                 std::to_string(picture.hotspot_y) + ") lies outside the " +
                                 std::to_string(picture.width) + " x " +
                                 std::to_string(picture.height) + " cursor");
        }
    }
    return picture;
}

} // namespace dl::formats::detail
