// Colours placed in the channel masks of X displays whose window surface SDL
// has no format for: 8-bit true colour (3-3-2, blue on top) and 30-bit.
#include "platform/sdl/x11_window_system.h"

#include <gtest/gtest.h>

namespace dl::platform::x11 {
namespace {

TEST(ConvertingPresenter, PlacesEachChannelInItsMaskAtItsWidth) {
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

} // namespace
} // namespace dl::platform::x11
