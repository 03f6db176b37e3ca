// SPDX-License-Identifier: MIT
#include "tools/assettool/windows_bitmap_file.h"

#include <stdexcept>
#include <string>

namespace dl::assettool {

// Builds cursor and icon files in memory, each holding one 32 x 32 image. Both encoders check the
// image first and then append the parts in file order: directory, info header, palette, colour
// rows and AND mask. Nothing is patched afterwards, so the image size that goes into the directory
// is worked out beforehand and must equal the bytes the later steps append. This table is the
// palette written into every cursor, and cursor pixels are checked against it.
const std::array<Argb, 16> standard_16_colours = {
    rgb(0x00, 0x00, 0x00), rgb(0x80, 0x00, 0x00), rgb(0x00, 0x80, 0x00), rgb(0x80, 0x80, 0x00),
    rgb(0x00, 0x00, 0x80), rgb(0x80, 0x00, 0x80), rgb(0x00, 0x80, 0x80), rgb(0xC0, 0xC0, 0xC0),
    rgb(0x80, 0x80, 0x80), rgb(0xFF, 0x00, 0x00), rgb(0x00, 0xFF, 0x00), rgb(0xFF, 0xFF, 0x00),
    rgb(0x00, 0x00, 0xFF), rgb(0xFF, 0x00, 0xFF), rgb(0x00, 0xFF, 0xFF), rgb(0xFF, 0xFF, 0xFF)};

namespace {

constexpr int side = 32;

// Low byte first; higher bits are dropped by the casts. Through put_u32, 0x12345678 comes out as
// 78 56 34 12.
void put_u16(Bytes& out, unsigned v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void put_u32(Bytes& out, std::uint32_t v) {
    put_u16(out, v & 0xFFFF);
    put_u16(out, v >> 16);
}

void require_32_square(const IndexedImage& image) {
    if (image.width != side || image.height != side)
        throw std::runtime_error("cursors and icons are 32 x 32, not " +
                                 std::to_string(image.width) + " x " +
                                 std::to_string(image.height));
}

// File header and the one directory entry; `field4` and `field6` are the
// planes and bit count of an icon, the hotspot of a cursor.
void put_directory(Bytes& out, unsigned type, unsigned colour_count, unsigned field4,
                   unsigned field6, std::uint32_t image_size) {
    put_u16(out, 0);
    // 1 marks an icon and 2 a cursor; the word after it is the number of images.
    put_u16(out, type);
    put_u16(out, 1);
    out.push_back(side);
    out.push_back(side);
    // One byte only, so a count of 256 would be stored as 0.
    out.push_back(std::uint8_t(colour_count));
    out.push_back(0);
    put_u16(out, field4);
    put_u16(out, field6);
    put_u32(out, image_size);
    // Offset of the image data: 6 bytes of file header plus 16 of directory entry. The info header
    // must follow directly.
    put_u32(out, 22);
}

void put_info_header(Bytes& out, unsigned bits_per_pixel, std::uint32_t image_size_field) {
    // The header's own size, which is the sum of the fields written here.
    put_u32(out, 40);
    put_u32(out, side);
    put_u32(out, side * 2); // colour bitmap and mask stacked
    put_u16(out, 1);
    put_u16(out, bits_per_pixel);
    put_u32(out, 0); // no compression
    // Zero is allowed here because the bitmap is uncompressed.
    put_u32(out, image_size_field);
    put_u32(out, 0);
    put_u32(out, 0);
    put_u32(out, 0);
    put_u32(out, 0);
}

// Entries are stored as blue, green, red and a zero byte, 4 bytes each.
void put_palette(Bytes& out, const Argb* colours, int count) {
    for (int i = 0; i < count; ++i) {
        out.push_back(std::uint8_t(blue(colours[i])));
        out.push_back(std::uint8_t(green(colours[i])));
        out.push_back(std::uint8_t(red(colours[i])));
        out.push_back(0);
    }
}

void put_and_mask(Bytes& out, const IndexedImage& image) {
    // Bitmap rows run from the bottom up, in the mask as in the colour data.
    for (int y = side - 1; y >= 0; --y) {
        // The leftmost pixel is the highest bit. 32 pixels make 4 bytes, which already meets the
        // format's 4-byte row alignment, so no padding is written.
        for (int byte = 0; byte < side / 8; ++byte) {
            std::uint8_t bits = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (image.at(byte * 8 + bit, y) == image.transparent_index)
                    bits |= std::uint8_t(0x80 >> bit);
            out.push_back(bits);
        }
    }
}

// Transparent pixels are black under the mask, so the screen shows through unchanged.
std::uint8_t colour_bits(const IndexedImage& image, int x, int y) {
    return image.at(x, y) == image.transparent_index ? 0 : image.at(x, y);
}

} // namespace

Bytes encode_cursor(const IndexedImage& image, const CursorOptions& options) {
    require_32_square(image);
    for (std::size_t i = 0; i < image.indices.size(); ++i) {
        const int index = image.indices[i];
        if (index == image.transparent_index)
            continue; // written as black under a set mask bit
        // The file carries the standard table and not the image's own palette, so an index is only
        // valid if both agree on its colour.
        if (index > 15 || (image.palette[index] | 0xFF000000u) != standard_16_colours[index])
            throw std::runtime_error("cursor pixel " + std::to_string(i) +
                                     " is not a standard 16-colour palette entry");
    }
    // This also turns away an image without any transparent index, since that is negative.
    if (image.transparent_index < 16)
        throw std::runtime_error(
            "a cursor's transparent symbol needs an index of its own (16 or more)");
    constexpr std::uint32_t colour_bytes = side * side / 2;
    constexpr std::uint32_t mask_bytes = side * side / 8;
    // 40 + 64 + 512 + 128 = 744 bytes.
    constexpr std::uint32_t image_size = 40 + 16 * 4 + colour_bytes + mask_bytes;
    Bytes out;
    put_directory(out, 2, unsigned(options.directory_colour_count), unsigned(options.hotspot_x),
                  unsigned(options.hotspot_y), image_size);
    put_info_header(out, 4, options.header_states_image_size ? colour_bytes + mask_bytes : 0);
    put_palette(out, standard_16_colours.data(), 16);
    // Two pixels share a byte, the left one in the high half: indices 1 and 15 give 0x1F. A row is
    // 16 bytes and needs no padding.
    for (int y = side - 1; y >= 0; --y)
        for (int x = 0; x < side; x += 2)
            out.push_back(
                std::uint8_t(colour_bits(image, x, y) << 4 | colour_bits(image, x + 1, y)));
    put_and_mask(out, image);
    return out;
}

Bytes encode_icon(const IndexedImage& image) {
    require_32_square(image);
    if (image.transparent_index >= 0)
        throw std::runtime_error("the icon is opaque");
    // 40 + 1024 + 1024 + 128 = 2216 bytes; the mask counts although the icon is opaque.
    constexpr std::uint32_t image_size = 40 + 256 * 4 + side * side + side * side / 8;
    Bytes out;
    put_directory(out, 1, 255, 0, 0, image_size);
    put_info_header(out, 8, 0);
    // Unlike the cursor, the icon carries the image's own palette, all 256 entries.
    put_palette(out, image.palette.data(), 256);
    for (int y = side - 1; y >= 0; --y)
        for (int x = 0; x < side; ++x)
            out.push_back(image.at(x, y));
    // No pixel equals a negative transparent index, so the mask is all zeros and every pixel is
    // drawn.
    put_and_mask(out, image);
    return out;
}

} // namespace dl::assettool
