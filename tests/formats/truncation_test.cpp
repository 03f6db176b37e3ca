// SPDX-License-Identifier: MIT
// Every file cut short, at every length, is refused with the asset's name.

#include "formats/picture.h"
#include "tests/formats/checks.h"
#include "tests/formats/fixtures.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace dl::formats::testing {
namespace {

// Fills the samples row by row. At the 20 x 12 used below the largest values are 171, 143 and 209,
// so no channel wraps round.
std::vector<Rgb> gradient(int width, int height) {
    std::vector<Rgb> samples;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            samples.push_back({std::uint8_t(x * 9), std::uint8_t(y * 13), std::uint8_t(x * y)});
        }
    }
    return samples;
}

// Pixel values run from 0 to 6, so the palette needs at least seven entries; 4 bits give 16 and 8
// bits give 256. Each fifth pixel is marked transparent.
BitmapPicture checkerboard(int bits_per_pixel) {
    BitmapPicture picture{.width = 32, .height = 32, .bits_per_pixel = bits_per_pixel};
    picture.palette.assign(std::size_t(1) << bits_per_pixel, Rgb{0x20, 0x40, 0x80});
    for (int i = 0; i < 32 * 32; ++i) {
        picture.pixels.push_back(std::uint32_t(i % 7));
        picture.transparent.push_back(i % 5 == 0);
    }
    return picture;
}

// Since 7 and 16 share no factor, the indices pass through all 16 colours, the transparent one
// included: pixel 3 gives 21 % 16 = 5.
GifPicture small_gif() {
    GifPicture picture{.screen_width = 12,
                       .screen_height = 9,
                       .width = 12,
                       .height = 9,
                       .colour_table = std::vector<Rgb>(16, Rgb{1, 2, 3}),
                       .transparent_index = 5};
    for (int i = 0; i < 12 * 9; ++i) {
        picture.indices.push_back(std::uint8_t(i * 7 % 16));
    }
    return picture;
}

TEST(TruncatedFiles, AreRefusedAtEveryCutPoint) {
    const struct {
        const char* name;
        AssetKind kind;
        Bytes file;
    } cases[] = {
        {"JPEG 4:4:4 with restarts and APP13", AssetKind::jpeg,
         encode_jpeg(20, 12, gradient(20, 12), {.restart_rows = 1, .photoshop_segment = true})},
        {"JPEG 4:2:0", AssetKind::jpeg,
         encode_jpeg(20, 12, gradient(20, 12), {.subsample_420 = true})},
        {"GIF", AssetKind::gif, encode_gif(small_gif())},
        {"sword cursor", AssetKind::cursor,
         build_cursor_icon(checkerboard(4), {.header_states_image_size = false})},
        {"icon", AssetKind::icon, build_cursor_icon(checkerboard(8), {.file_type = 1})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole file must decode first; otherwise the refusals below would prove nothing about
        // the cut. A failure here ends the test, later cases included.
        ASSERT_NO_THROW(decode_picture(c.file, c.kind, c.name));
        std::string accepted;
        // Runs from the empty file to one byte short of the whole, which has just been accepted.
        for (std::size_t cut = 0; cut < c.file.size(); ++cut) {
            const std::span<const std::uint8_t> prefix(c.file.data(), cut);
            // Accepted lengths are gathered instead of failing one by one, so a single message
            // lists them all for the file.
            if (!refuses(prefix, c.kind, c.name, "")) {
                accepted += " " + std::to_string(cut);
            }
        }
        EXPECT_EQ(accepted, "") << "of " << c.file.size() << " bytes, these lengths were not "
                                << "refused with the asset's name:";
    }
}

} // namespace
} // namespace dl::formats::testing
