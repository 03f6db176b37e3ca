// SPDX-License-Identifier: MIT
#include "formats/picture.h"
#include "tests/formats/checks.h"
#include "tests/formats/fixtures.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace dl::formats::testing {
namespace {

// A 4 x 2 cursor written out byte by byte, so the conventions (high nibble
// first, bottom row first, palette stored blue-green-red, mask bits from the
// left) are pinned independently of the test's own file builder.
Bytes literal_cursor() {
    // The directory takes 6 + 16 bytes, which is why the image offset is 22. The bitmap header
    // states height 4 for a picture of 2 rows, because the colour rows and the mask rows are
    // counted together.
    Bytes file{0,  0, 2,  0, 1,  0,                   // reserved, cursor, one image
               4,  2, 16, 0, 1,  0, 0, 0,             // 4 x 2, 16 colours, hotspot (1, 0)
               0,  0, 0,  0, 22, 0, 0, 0,             // size (filled in below), offset 22
               40, 0, 0,  0, 4,  0, 0, 0, 4, 0, 0, 0, // header size, width 4, height 2 x 2
               1,  0, 4,  0, 0,  0, 0, 0,             // 1 plane, 4 bits, no compression
               0,  0, 0,  0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (const Rgb& colour : windows_palette()) {
        file.insert(file.end(), {colour[2], colour[1], colour[0], 0});
    }
    // Four pixels of 4 bits fill two bytes, and four mask bits fill half of one; both kinds of row
    // are padded to four bytes.
    file.insert(file.end(), {0x56, 0x78, 0, 0, // bottom row: colours 5 6 7 8
                             0x12, 0x34, 0, 0, // top row: colours 1 2 3 4
                             0x00, 0, 0, 0,    // bottom row of the mask: all opaque
                             0x80, 0, 0, 0});  // top row: the first pixel transparent
    // The size is known only once palette, colours and mask are in place, and it leaves out the 22
    // bytes before the image.
    put_u32(file, field::image_size, std::uint32_t(file.size() - 22));
    return file;
}

TEST(CursorIconDecoder, ReadsAFileWrittenByHand) {
    const Picture got = decode_picture(literal_cursor(), AssetKind::cursor, "literal");
    const auto& palette = windows_palette();
    // The first pixel is expected as 0 although its colour index is 1, because its mask bit makes
    // it transparent. The seven others follow in reading order, top row first.
    std::vector<std::uint32_t> expected{0};
    for (int index : {2, 3, 4, 5, 6, 7, 8}) {
        expected.push_back(argb(palette[std::size_t(index)]));
    }
    EXPECT_TRUE(has_pixels(got, 4, 2, expected));
    // Compared as text so that a failure prints both coordinates together.
    EXPECT_EQ(position(got.hotspot_x, got.hotspot_y), position(1, 0));
}

// A picture whose colours and mask differ from pixel to pixel in a way that
// row order, bit order or row padding mistakes would all show.
BitmapPicture pattern(int width, int height, int bits_per_pixel) {
    BitmapPicture picture{.width = width, .height = height, .bits_per_pixel = bits_per_pixel};
    if (bits_per_pixel <= 8) {
        for (int i = 0; i < 1 << bits_per_pixel; ++i) {
            // The casts wrap at 256, but the second component, 255 - i, differs for each index up
            // to 255. No two palette entries are equal, so a wrong index shows as a wrong colour.
            picture.palette.push_back(
                {std::uint8_t(i * 7), std::uint8_t(255 - i), std::uint8_t(i * 3 + 1)});
        }
    }
    // Up to 8 bits a pixel is a palette index and must stay below the palette's size. At 24 bits
    // it is the colour itself, and the palette stays empty.
    const std::uint32_t colours = bits_per_pixel <= 8 ? 1u << bits_per_pixel : 0x1000000;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t u = std::uint32_t(x), v = std::uint32_t(y);
            // The product with 0x10101 puts the same amount into each of the three colour bytes.
            // For x = 1 and y = 1 the sum is 0x10109, which gives index 9 at 4 or 8 bits and
            // colour 0x010109 at 24.
            picture.pixels.push_back((u * 3 + v * 5 + u * v * 0x10101) % colours);
            // Every third pixel is transparent, shifted from row to row: columns 0 and 3 in row 0,
            // 1 and 4 in row 1, and 2 in row 2.
            picture.transparent.push_back((x + 2 * y) % 3 == 0);
        }
    }
    return picture;
}

// Works out what the decoder should return, in the top-first order has_pixels expects. An empty
// palette marks direct colours, which get full alpha here. A transparent pixel becomes 0 whatever
// its colour.
std::vector<std::uint32_t> expected_pixels(const BitmapPicture& picture) {
    std::vector<std::uint32_t> pixels;
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const std::uint32_t value = picture.pixels[i];
        const std::uint32_t colour =
            picture.palette.empty() ? 0xFF000000u | value : argb(picture.palette[value]);
        pixels.push_back(picture.transparent[i] ? 0 : colour);
    }
    return pixels;
}

TEST(CursorIconDecoder, DecodesEveryDepthAndRowPadding) {
    // The widths exercise the padding of rows to four bytes. At 1 bit, 33 pixels need 5 bytes and
    // are padded to 8; at 4 bits, 7 pixels fill 4 bytes exactly; at 24 bits, 5 pixels need 15 and
    // get one more. The 256-wide case is the largest size, which a one-byte width field in the
    // directory cannot hold.
    const struct {
        const char* name;
        BitmapPicture picture;
    } cases[] = {
        {"1 bit, 5 wide", pattern(5, 3, 1)},         {"1 bit, 33 wide", pattern(33, 2, 1)},
        {"4 bits, 7 wide", pattern(7, 4, 4)},        {"4 bits, 32 x 32", pattern(32, 32, 4)},
        {"8 bits, 3 wide", pattern(3, 5, 8)},        {"8 bits, 32 x 32", pattern(32, 32, 8)},
        {"24 bits, 5 wide", pattern(5, 3, 24)},      {"24 bits, 1 x 1", pattern(1, 1, 24)},
        {"8 bits, 256 x 256", pattern(256, 256, 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = build_cursor_icon(c.picture, {.file_type = 1});
        EXPECT_TRUE(has_pixels(decode_picture(file, AssetKind::icon, c.name), c.picture.width,
                               c.picture.height, expected_pixels(c.picture)));
    }
}

TEST(CursorIconDecoder, ReadsTheGamesCursorAndIconLayouts) {
    BitmapPicture cursor = pattern(32, 32, 4);
    // The pattern's pixel values are below 16, so they remain valid indices after the palette is
    // exchanged.
    cursor.palette = windows_palette();
    // The expected hotspot is listed apart from the directory entry, because the same two fields
    // hold a hotspot in a cursor but planes and bit count in an icon. The icon cases therefore
    // expect (0, 0), even where the fields say 1 and 4.
    const struct {
        const char* name;
        AssetKind kind;
        BitmapPicture picture;
        DirectoryEntry entry;
        int hotspot_x;
        int hotspot_y;
    } cases[] = {
        {"hand: image size 640, hotspot (12, 1)",
         AssetKind::cursor,
         cursor,
         {.colour_count = 0, .planes_or_hotspot_x = 12, .bit_count_or_hotspot_y = 1},
         12,
         1},
        {"sword: image size 0, hotspot (0, 0)",
         AssetKind::cursor,
         cursor,
         {.colour_count = 16, .header_states_image_size = false},
         0,
         0},
        {"hotspot in the far corner",
         AssetKind::cursor,
         cursor,
         {.planes_or_hotspot_x = 31, .bit_count_or_hotspot_y = 31},
         31,
         31},
        // The depth comes from the bitmap header, not from these fields.
        {"icon: directory says 255 colours, 0 planes, 0 bits",
         AssetKind::icon,
         pattern(32, 32, 8),
         {.file_type = 1,
          .colour_count = 255,
          .planes_or_hotspot_x = 0,
          .bit_count_or_hotspot_y = 0},
         0,
         0},
        {"icon: directory says 1 plane, 4 bits, header says 8",
         AssetKind::icon,
         pattern(32, 32, 8),
         {.file_type = 1,
          .colour_count = 16,
          .planes_or_hotspot_x = 1,
          .bit_count_or_hotspot_y = 4},
         0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The kind is passed in beside the bytes, so it has to agree with the file type set in the
        // entry.
        const Picture got = decode_picture(build_cursor_icon(c.picture, c.entry), c.kind, c.name);
        EXPECT_TRUE(has_pixels(got, 32, 32, expected_pixels(c.picture)));
        EXPECT_EQ(position(got.hotspot_x, got.hotspot_y), position(c.hotspot_x, c.hotspot_y));
    }
}

TEST(CursorIconDecoder, RefusesInconsistentFiles) {
    BitmapPicture picture = pattern(32, 32, 4);
    picture.palette = windows_palette();
    // The starting point for the patched cases: a 32 x 32 cursor with a stacked height of 64. Each
    // case spoils one aspect of it, so the refusal can be tied to that change.
    const Bytes cursor = build_cursor_icon(picture, {});
    const std::uint32_t file_size = std::uint32_t(cursor.size());
    // Changes a fresh copy and returns it, which leaves `cursor` intact for the cases after it.
    const auto patched = [&](std::function<void(Bytes&)> change) {
        Bytes bytes = cursor;
        change(bytes);
        return bytes;
    };
    // Several values sit just past a limit. The image begins 22 bytes in, so a size of file_size -
    // 21 asks for one byte too many. A stacked height of 66 means 33 rows, whose colours take 528
    // of the 640 bytes there; the mask then needs 132 and finds 112, so the complaint is about the
    // mask.
    const struct {
        const char* name;
        Bytes file;
        AssetKind kind;
        const char* expected_phrase;
    } cases[] = {
        {"a cursor read as an icon", cursor, AssetKind::icon, "not a Windows icon"},
        {"an icon read as a cursor", patched([](Bytes& b) { put_u16(b, field::file_type, 1); }),
         AssetKind::cursor, "not a Windows cursor"},
        {"reserved field set", patched([](Bytes& b) { b[0] = 1; }), AssetKind::cursor,
         "not a Windows cursor"},
        {"empty directory", patched([](Bytes& b) { put_u16(b, field::image_count, 0); }),
         AssetKind::cursor, "directory is empty"},
        {"image offset at the end of the file",
         patched([&](Bytes& b) { put_u32(b, field::image_offset, file_size); }), AssetKind::cursor,
         "image needs"},
        {"image size past the end of the file",
         patched([&](Bytes& b) { put_u32(b, field::image_size, file_size - 21); }),
         AssetKind::cursor, "image needs"},
        {"offset plus size past 32 bits", patched([](Bytes& b) {
             // In 32 bits this sum wraps round to 0x10, which would pass for a position inside the
             // file, so the check has to hold for sums beyond that range.
             put_u32(b, field::image_offset, 0xFFFFFFF0u);
             put_u32(b, field::image_size, 0x20);
         }),
         AssetKind::cursor, "image needs"},
        {"header size below 40", patched([](Bytes& b) { put_u32(b, field::header_size, 12); }),
         AssetKind::cursor, "fewer than 40"},
        {"header size past the image",
         patched([](Bytes& b) { put_u32(b, field::header_size, 0x7FFFFFFF); }), AssetKind::cursor,
         "palette needs"},
        {"run-length compressed", patched([](Bytes& b) { put_u32(b, field::compression, 2); }),
         AssetKind::cursor, "compressed"},
        {"2 bits per pixel", patched([](Bytes& b) { put_u16(b, field::bits_per_pixel, 2); }),
         AssetKind::cursor, "2 bits per pixel"},
        {"32 bits per pixel, past the image",
         patched([](Bytes& b) { put_u16(b, field::bits_per_pixel, 32); }), AssetKind::cursor,
         "32 bits per pixel"},
        {"8 bits per pixel, past the image",
         patched([](Bytes& b) { put_u16(b, field::bits_per_pixel, 8); }), AssetKind::cursor,
         "palette needs"},
        {"odd stacked height", patched([](Bytes& b) { put_u32(b, field::bitmap_height, 63); }),
         AssetKind::cursor, "32 x 63"},
        {"negative height",
         patched([](Bytes& b) { put_u32(b, field::bitmap_height, std::uint32_t(-64)); }),
         AssetKind::cursor, "32 x -64"},
        {"zero width", patched([](Bytes& b) { put_u32(b, field::bitmap_width, 0); }),
         AssetKind::cursor, "0 x 64"},
        {"257 wide", patched([](Bytes& b) { put_u32(b, field::bitmap_width, 257); }),
         AssetKind::cursor, "257 x 64"},
        {"taller bitmap than the file holds",
         patched([](Bytes& b) { put_u32(b, field::bitmap_height, 66); }), AssetKind::cursor,
         "AND mask needs"},
        {"colour index past a 4-entry palette",
         patched([](Bytes& b) { put_u32(b, field::colours_used, 4); }), AssetKind::cursor,
         "past the 4-entry palette"},
        {"17 colours for 4 bits", patched([](Bytes& b) { put_u32(b, field::colours_used, 17); }),
         AssetKind::cursor, "palette of 17 colours"},
        {"hotspot right of the picture", build_cursor_icon(picture, {.planes_or_hotspot_x = 32}),
         AssetKind::cursor, "hotspot (32, 0) lies outside"},
        {"hotspot below the picture", build_cursor_icon(picture, {.bit_count_or_hotspot_y = 40}),
         AssetKind::cursor, "hotspot (0, 40) lies outside"},
        {"PNG image", patched([](Bytes& b) {
             // The PNG signature replaces the first eight bytes of the bitmap header, the place
             // where an icon or cursor file may hold a whole PNG instead.
             const std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
             std::copy(std::begin(png), std::end(png), b.begin() + field::header_size);
         }),
         AssetKind::cursor, "PNG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The asset name is the same for all cases and must appear in each message, while the
        // case's own name is only used for the trace.
        EXPECT_TRUE(refuses(c.file, c.kind, "frmInventory cursor", c.expected_phrase));
    }
}

} // namespace
} // namespace dl::formats::testing
