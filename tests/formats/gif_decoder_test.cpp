// SPDX-License-Identifier: MIT
#include "formats/picture.h"
#include "tests/formats/checks.h"
#include "tests/formats/fixtures.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace dl::formats::testing {
namespace {

// Encodes small pictures with encode_gif, decodes them with decode_picture and compares the result
// with pixels worked out from the same indices and tables, or written out by hand. Expected pixels
// are 0 where transparent and carry alpha 0xFF elsewhere. One test also reads a stored file in
// which a second image follows the first. The refusal test makes one valid file, then patches or
// shrinks copies of it and looks for the phrase that belongs to each fault.
constexpr Rgb white{0xFF, 0xFF, 0xFF};
constexpr Rgb grey{0x52, 0x52, 0x52};
constexpr Rgb lawn{0x00, 0x84, 0x42};

// A table where only the named entries matter; the rest are a dull brown.
std::vector<Rgb> colour_table(int size, std::initializer_list<std::pair<int, Rgb>> entries) {
    std::vector<Rgb> table(std::size_t(size), Rgb{0x60, 0x40, 0x20});
    for (const auto& [index, colour] : entries) {
        table[std::size_t(index)] = colour;
    }
    return table;
}

// Derives the answer from the first image alone, without its position, so it fits pictures whose
// image fills the screen.
std::vector<std::uint32_t> expected_pixels(const GifPicture& picture) {
    std::vector<std::uint32_t> pixels;
    for (const std::uint8_t index : picture.indices) {
        // An empty optional equals no index, and -1 equals no unsigned byte, so in both cases all
        // pixels come out opaque.
        pixels.push_back(picture.transparent_index == index ? 0
                                                            : argb(picture.colour_table[index]));
    }
    return pixels;
}

// `left` and `top` stay 0 and the image is as large as the screen, which expected_pixels relies
// on.
GifPicture four_by_two(std::vector<Rgb> table, std::vector<std::uint8_t> indices,
                       std::optional<int> transparent) {
    return {.screen_width = 4,
            .screen_height = 2,
            .width = 4,
            .height = 2,
            .colour_table = std::move(table),
            .indices = std::move(indices),
            .transparent_index = transparent};
}

// The first three cases put one colour at two indices. With grey at 5 and 6 and index 5
// transparent, 5 must become 0 and 6 must become 0xFF525252; a decoder that compared colours would
// clear both.
TEST(GifDecoder, TransparencyGoesByIndexNeverByColour) {
    const struct {
        const char* name;
        GifPicture picture;
    } cases[] = {
        // Like the standing figure: grey is transparent, the white shirt is not,
        // and grey under another index stays opaque.
        {"transparent grey at 5, opaque white and grey",
         four_by_two(colour_table(256, {{5, grey}, {1, white}, {6, grey}}),
                     {5, 1, 6, 5, 1, 1, 2, 5}, 5)},
        // Like the walk frames: white is transparent, white under another index is not.
        {"transparent white at 14, opaque white at 3",
         four_by_two(colour_table(256, {{14, white}, {3, white}, {9, grey}}),
                     {14, 3, 9, 14, 3, 14, 14, 0}, 14)},
        {"transparent lawn at 149", four_by_two(colour_table(256, {{149, lawn}, {150, lawn}}),
                                                {149, 150, 149, 7, 255, 149, 0, 150}, 149)},
        {"transparent index at the end of a small table",
         four_by_two(colour_table(4, {{3, white}}), {3, 0, 1, 2, 3, 3, 2, 1}, 3)},
        {"no control extension: all opaque",
         four_by_two(colour_table(8, {{5, white}}), {5, 1, 6, 5, 1, 1, 2, 7}, std::nullopt)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture got = decode_picture(encode_gif(c.picture), AssetKind::gif, c.name);
        EXPECT_TRUE(has_pixels(got, 4, 2, expected_pixels(c.picture)));
    }
}

TEST(GifDecoder, ControlExtensionWithoutTransparencyFlagLeavesAllOpaque) {
    // giflib writes the flag clear for this index value.
    GifPicture picture = four_by_two(colour_table(4, {{0, white}}), {0, 1, 2, 3, 0, 0, 0, 0}, -1);
    const Picture got = decode_picture(encode_gif(picture), AssetKind::gif, "flagless");
    // The file is already encoded, so this changes just the expectation: index 0, the white entry,
    // and the others are opaque.
    picture.transparent_index.reset();
    EXPECT_TRUE(has_pixels(got, 4, 2, expected_pixels(picture)));
}

TEST(GifDecoder, ScreenOutsideTheImageIsTransparent) {
    // The image covers columns 3 and 4 of rows 1 and 2. The screen's background index 0 is brown
    // in this table, so a decoder that painted the background would differ from the zeros expected
    // around the image.
    const GifPicture picture{.screen_width = 5,
                             .screen_height = 4,
                             .left = 3,
                             .top = 1,
                             .width = 2,
                             .height = 2,
                             .colour_table = colour_table(4, {{1, white}, {2, grey}}),
                             .indices = {1, 2, 2, 1}};
    const std::uint32_t o = argb(white), g = argb(grey);
    EXPECT_TRUE(has_pixels(decode_picture(encode_gif(picture), AssetKind::gif, "framed"), 5, 4,
                           {0, 0, 0, 0, 0, //
                            0, 0, 0, o, g, //
                            0, 0, 0, g, o, //
                            0, 0, 0, 0, 0}));
}

// A file that cannot be opened gives an empty result, which the test using it checks for. Binary
// mode keeps the bytes unchanged on platforms that translate line ends.
Bytes read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// giflib frees an image's local colour table when it reads the next image's
// descriptor, and the allocator tends to hand the same block to the next
// image's table: a decoder that kept the first image's pointer shows the
// later colours (or, under AddressSanitizer, stops on the read).
TEST(GifDecoder, LaterImagesLeaveTheFirstImagesColoursAlone) {
    constexpr Rgb magenta{0xFF, 0x00, 0xFF};
    // Four entries, as in the first image's table, so that the allocator is asked for blocks of
    // the same size. Magenta is not in the first table, so a mix-up shows.
    const std::vector<Rgb> later_table(4, magenta);
    // Each pixel uses a different entry and index 3 is transparent, hence the expected {w, g, l,
    // 0}.
    const GifPicture first_with_own_table{
        .screen_width = 2,
        .screen_height = 2,
        .width = 2,
        .height = 2,
        .colour_table = {white, grey, lawn, Rgb{0x10, 0x20, 0x30}},
        .indices = {0, 1, 2, 3},
        .transparent_index = 3,
        .local_colour_table = true,
    };
    // With `local` false the first table becomes the global one, while the later images still
    // bring their own.
    const auto with = [&](bool local, std::size_t later_images) {
        GifPicture picture = first_with_own_table;
        picture.local_colour_table = local;
        picture.later_image_tables.assign(later_images, later_table);
        return encode_gif(picture);
    };
    const std::uint32_t w = argb(white), g = argb(grey), l = argb(lawn);
    const struct {
        const char* name;
        Bytes file;
        int width, height;
        std::vector<std::uint32_t> pixels;
    } cases[] = {
        {"own table, one later image with its own", with(true, 1), 2, 2, {w, g, l, 0}},
        {"own table, 300 later images with their own", with(true, 300), 2, 2, {w, g, l, 0}},
        {"global table, later images with their own", with(false, 3), 2, 2, {w, g, l, 0}},
        // As the fuzzer found it: a 2 x 1 interlaced first image with a
        // 64-entry table of its own, both pixels its entry 0 (#5E4749),
        // then an image without a table.
        {"the fuzzer's two images", read_file(DL_GIF_TWO_IMAGES_FILE), 52, 94, [] {
             // The first image covers just the two leftmost pixels of the top row; the rest of the
             // 52 x 94 screen stays transparent.
             std::vector<std::uint32_t> pixels(52 * 94, 0);
             pixels[0] = pixels[1] = argb({0x5E, 0x47, 0x49});
             return pixels;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stops here if the stored file could not be read, so that this is not taken for a decoder
        // failure.
        ASSERT_FALSE(c.file.empty());
        const Picture got = decode_picture(c.file, AssetKind::gif, c.name);
        EXPECT_TRUE(has_pixels(got, c.width, c.height, c.pixels));
    }
}

// The image descriptor of a file from encode_gif with a control extension.
std::size_t image_descriptor(const Bytes& gif, int table_size) {
    // Signature and screen descriptor take 13 bytes, the table 3 per entry and the control
    // extension 8: introducer, label, block size, four data bytes and terminator. For 256 entries
    // that is 13 + 768 + 8 = 789.
    const std::size_t at = 13 + 3 * std::size_t(table_size) + 8;
    // 0x2C introduces an image descriptor. The check guards the offsets patched from here, which
    // would otherwise change some other block.
    EXPECT_EQ(gif.at(at), 0x2C) << "image descriptor not where expected";
    return at;
}

// Low byte first, as GIF stores its numbers: 5000 becomes 88 13 in hex. Bits above the sixteenth
// are dropped.
void put_le16(Bytes& bytes, std::size_t at, int value) {
    bytes.at(at) = std::uint8_t(value);
    bytes.at(at + 1) = std::uint8_t(value >> 8);
}

TEST(GifDecoder, RefusesInconsistentFiles) {
    // Row 0 holds 0, 1, 2, 3 and row 1 starts with 9. In row order the first index past a 4-entry
    // table is therefore 9 at (0, 1), and past a 2-entry table 2 at (2, 0). The transparent index
    // is needed too: it brings the control extension that image_descriptor counts on.
    const GifPicture base{.screen_width = 4,
                          .screen_height = 4,
                          .width = 4,
                          .height = 4,
                          .colour_table = colour_table(256, {}),
                          .indices = {0, 1, 2, 3, 9, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5},
                          .transparent_index = 0};
    const Bytes valid = encode_gif(base);
    // Changes a copy, so `valid` stays intact for the other cases.
    const auto patched = [&](auto change) {
        Bytes bytes = valid;
        change(bytes);
        return bytes;
    };
    const std::size_t descriptor = image_descriptor(valid, 256);
    // From the descriptor, +1 is left, +3 top, +5 width and +7 height; offsets 6 and 8 in the file
    // are the screen's width and height. Moving the 4-pixel image to left 1 makes it end at 5,
    // past the screen's 4.
    const struct {
        const char* name;
        Bytes file;
        const char* expected_phrase;
    } cases[] = {
        {"index 9 past a 4-entry table", shrink_global_colour_table(valid, 4),
         "pixel (0, 1) uses colour index 9 past the 4-entry colour table"},
        {"index 2 past a 2-entry table", shrink_global_colour_table(valid, 2),
         "pixel (2, 0) uses colour index 2 past the 2-entry colour table"},
        {"image pushed right off the screen",
         patched([&](Bytes& b) { put_le16(b, descriptor + 1, 1); }), "does not lie within"},
        {"image pushed below the screen",
         patched([&](Bytes& b) { put_le16(b, descriptor + 3, 2); }), "does not lie within"},
        {"image wider than the screen", patched([&](Bytes& b) { put_le16(b, 6, 3); }),
         "does not lie within"},
        // Refused before giflib is asked for its 4 GiB of rows.
        {"image 65535 pixels square on the 4 x 4 screen", patched([&](Bytes& b) {
             put_le16(b, descriptor + 5, 65535);
             put_le16(b, descriptor + 7, 65535);
         }),
         "image of 65535 x 65535 at (0, 0) does not lie within"},
        {"screen 5000 pixels wide", patched([](Bytes& b) { put_le16(b, 6, 5000); }),
         "larger than 4096"},
        {"screen 0 pixels high", patched([](Bytes& b) { put_le16(b, 8, 0); }), "empty"},
        {"not a GIF", patched([](Bytes& b) { b[0] = 'J'; }), "GIF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The phrase ties each case to its own reason, since a bare refusal could come from a
        // different check.
        EXPECT_TRUE(refuses(c.file, AssetKind::gif, "picWalk3 frame", c.expected_phrase));
    }
}

} // namespace
} // namespace dl::formats::testing
