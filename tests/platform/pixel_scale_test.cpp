// SPDX-License-Identifier: MIT
#include "platform/pixel_scale.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace dl::platform {
namespace {

// The worked numbers follow from a game window of 640 x 480 at scale 1. On 1920 x 1080, scale 2
// needs 960 rows, within the 972 that nine tenths of the height allow, while 3 would need 1440. On
// 3840 x 2160, scale 4 needs 1920 of 1944.
TEST(PixelScale, ThePlayerFirstThenTheDesktopThenTheScreen) {
    struct Case {
        const char* what;
        // A row names just the hints it is about; the others keep their defaults, which must count
        // as not given.
        PixelScaleHints hints;
        int scale;
    };
    // A desktop scale needs no tenth to spare, so 2 passes on 1280 x 960, which it fills exactly.
    // Xft.dpi 144 is one and a half steps of 96, cut to 1, and so leaves the choice to the screen.
    const Case cases[] = {
        // The screen alone: the largest N that leaves a tenth to spare.
        {"640 x 480", {.screen = {640, 480}}, 1},
        {"1024 x 768", {.screen = {1024, 768}}, 1},
        {"1280 x 960: 2 would fill it to the edges", {.screen = {1280, 960}}, 1},
        {"1920 x 1080", {.screen = {1920, 1080}}, 2},
        {"2560 x 1440", {.screen = {2560, 1440}}, 2},
        {"3840 x 2160", {.screen = {3840, 2160}}, 4},
        {"7680 x 4320: never beyond 4", {.screen = {7680, 4320}}, 4},
        // The desktop's own scale, as far as the windows fit at all.
        {"GDK_SCALE 2 on 1280 x 960", {.gdk_scale = "2", .screen = {1280, 960}}, 2},
        {"GDK_SCALE 3 on 1920 x 1080: 2 is the most that fits",
         {.gdk_scale = "3", .screen = {1920, 1080}},
         2},
        {"GDK_SCALE 2 on 3840 x 2160", {.gdk_scale = "2", .screen = {3840, 2160}}, 2},
        {"GDK_SCALE before Xft.dpi", {.gdk_scale = "2", .xft_dpi = 288, .screen = {3840, 2160}}, 2},
        {"Xft.dpi 192", {.xft_dpi = 192, .screen = {3840, 2160}}, 2},
        {"Xft.dpi 288", {.xft_dpi = 288, .screen = {3840, 2160}}, 3},
        {"Xft.dpi 250: whole steps of 96 only", {.xft_dpi = 250, .screen = {3840, 2160}}, 2},
        // A desktop at its plain size says nothing about the screen.
        {"Xft.dpi 96 on 1920 x 1080", {.xft_dpi = 96, .screen = {1920, 1080}}, 2},
        {"Xft.dpi 144 on 3840 x 2160", {.xft_dpi = 144, .screen = {3840, 2160}}, 4},
        {"GDK_SCALE 1 on 3840 x 2160", {.gdk_scale = "1", .screen = {3840, 2160}}, 4},
        {"GDK_SCALE that is no number", {.gdk_scale = "2x", .screen = {3840, 2160}}, 4},
        {"GDK_SCALE empty", {.gdk_scale = "", .screen = {1920, 1080}}, 2},
        // --scale wins, whatever fits.
        {"--scale 1 on 3840 x 2160", {.asked = 1, .screen = {3840, 2160}}, 1},
        {"--scale 3 on 1920 x 1080", {.asked = 3, .gdk_scale = "2", .screen = {1920, 1080}}, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(choose_pixel_scale(c.hints), c.scale) << c.what;
}

TEST(PixelScale, XftDpiIsReadFromTheResourceDatabase) {
    struct Case {
        std::string resources;
        // Empty where the text gives no usable number, which includes a zero.
        std::optional<double> dpi;
    };
    // Blanks may stand around name and value, and the last line may lack its newline. The Xft.dpix
    // row fails a reader that matches the name as a mere prefix.
    const Case cases[] = {
        {"Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 192},
        {"Xft.dpi: 144", 144},
        {"  Xft.dpi :  120.5  \n", 120.5},
        {"Xcursor.size:\t48\n", std::nullopt},
        {"Xft.dpi:\tlarge\n", std::nullopt},
        {"Xft.dpi:\t0\n", std::nullopt},
        {"Xft.dpix:\t192\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xft_dpi_in(c.resources), c.dpi) << c.resources;
}

// At 96 dots an inch a pixel is 15 twips, so the scale is 15 over the argument: 15 / 3.75 gives 4.
TEST(PixelScale, TheWholeMultipleFollowsTheTwipsPerPixel) {
    EXPECT_EQ(pixel_scale_for(15), 1);
    EXPECT_EQ(pixel_scale_for(12), 1); // 1.25 is not whole
    EXPECT_EQ(pixel_scale_for(7.5f), 2);
    EXPECT_EQ(pixel_scale_for(5), 3);
    EXPECT_EQ(pixel_scale_for(3.75f), 4);
}

TEST(PixelScale, EnlargingMakesEachPixelABlockAndReadsOnlyTheView) {
    // A 2 x 2 view, one word of padding at the end of each row.
    const std::array<std::uint32_t, 6> picture{1, 2, 0xDEAD, 3, 4, 0xDEAD};
    // The result is packed, 6 x 6 words with no padding; a stray 0xDEAD would mean the stride of 3
    // was ignored.
    const std::vector<std::uint32_t> expected{
        1, 1, 1, 2, 2, 2, //
        1, 1, 1, 2, 2, 2, //
        1, 1, 1, 2, 2, 2, //
        3, 3, 3, 4, 4, 4, //
        3, 3, 3, 4, 4, 4, //
        3, 3, 3, 4, 4, 4,
    };
    EXPECT_EQ(enlarged({picture.data(), 2, 2, 3}, 3), expected);
    // Even at scale 1 the padding is dropped: six words become four. The extra parentheses keep
    // the macro from splitting the list at its commas.
    EXPECT_EQ(enlarged({picture.data(), 2, 2, 3}, 1), (std::vector<std::uint32_t>{1, 2, 3, 4}));
}

} // namespace
} // namespace dl::platform
