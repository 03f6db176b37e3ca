// SPDX-License-Identifier: MIT
// Colours placed in the channel masks of X displays of every depth: 8-bit
// true colour (3-3-2, blue on top), 15, 16, 24 and 30 bits.
#include "platform/x11/x11_pictures.h"

#include <gtest/gtest.h>

#include <vector>

namespace dl::platform::x11 {
namespace {

TEST(PixelFormats, PlacesEachChannelInItsMaskAtItsWidth) {
    struct Case {
        std::uint8_t value;
        std::uint32_t mask;
        std::uint32_t expected;
    } const cases[] = {
        {255, 0x07, 0x07},             // 8-bit red: three bits at the bottom
        {0x80, 0x38, 0x20},            // 8-bit green: the top bit of three
        {255, 0xC0, 0xC0},             // 8-bit blue: two bits at the top
        {0x7F, 0xC0, 0x40},            //   rounds down
        {255, 0x3FF00000, 0x3FF00000}, // 30-bit red: full is all ten bits
        {0x80, 0x3FF, 0x202},          // 30-bit blue: the top bits repeat below
        {0x12, 0xF800, 0x1000},        // 16-bit red
        {0, 0xFC0, 0},
        {255, 0, 0}, // a visual without that channel
    };
    for (const Case& c : cases)
        EXPECT_EQ(channel_in_mask(c.value, c.mask), c.expected)
            << int(c.value) << " in " << std::hex << c.mask;
}

// Rows as the server reads them: pixels of the layout's width in its byte
// order, each row padded to the scanline's multiple.
TEST(PixelFormats, RowsAreWrittenInTheLayoutsWidthByteOrderAndPadding) {
    const std::uint32_t pixels[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF123456,
                                    0xFFFFFFFF, 0xFF000000};
    const PixelView picture{pixels, 3, 2, 3};
    struct Case {
        const char* what;
        PixelLayout layout;
        std::vector<std::uint8_t> bytes;
    } const cases[] = {
        {"16 bits, least significant byte first",
         {16, 16, 32, true, 0xF800, 0x7E0, 0x1F},
         {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0, 0, 0xAA, 0x11, 0xFF, 0xFF, 0x00, 0x00, 0, 0}},
        {"16 bits, most significant byte first",
         {16, 16, 32, false, 0xF800, 0x7E0, 0x1F},
         {0xF8, 0x00, 0x07, 0xE0, 0x00, 0x1F, 0, 0, 0x11, 0xAA, 0xFF, 0xFF, 0x00, 0x00, 0, 0}},
        {"8 bits, 3-3-2", {8, 8, 32, true, 0x07, 0x38, 0xC0}, {0x07, 0x38, 0xC0, 0, 0x48, 0xFF, 0x00, 0}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out(std::size_t(c.layout.row_bytes(3)) * 2, 0);
        PixelWriter(c.layout).write(picture, {0, 0, 3, 2}, out.data());
        EXPECT_EQ(out, c.bytes) << c.what;
    }
}

} // namespace
} // namespace dl::platform::x11
