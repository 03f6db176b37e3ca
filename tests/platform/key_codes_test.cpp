// The keys that type no text, as the desktop backend turns them into the
// codes the game's KeyPress reads.
#include "platform/sdl/key_codes.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <optional>

namespace dl::platform {
namespace {

TEST(KeyCodes, KeysThatTypeNoTextGiveTheirCodes) {
    struct Case {
        SDL_Keycode key;
        Uint16 modifiers;
        std::optional<int> key_ascii;
    };
    const Case cases[] = {
        {SDLK_a, KMOD_LCTRL, 1},
        {SDLK_z, KMOD_RCTRL, 26},
        {SDLK_m, KMOD_LCTRL | KMOD_LSHIFT, 13},
        {SDLK_RETURN, KMOD_NONE, 13},
        {SDLK_KP_ENTER, KMOD_NONE, 13},
        {SDLK_ESCAPE, KMOD_NONE, 27},
        {SDLK_BACKSPACE, KMOD_NONE, 8},
        {SDLK_a, KMOD_NONE, std::nullopt},              // types "a" as text
        {SDLK_q, KMOD_LCTRL | KMOD_LALT, std::nullopt}, // AltGr types its own text
        {SDLK_1, KMOD_LCTRL, std::nullopt},
        {SDLK_F1, KMOD_LCTRL, std::nullopt},
        {SDLK_LEFT, KMOD_NONE, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(key_ascii_of_key(c.key, c.modifiers), c.key_ascii)
            << SDL_GetKeyName(c.key) << " with modifiers " << c.modifiers;
}

} // namespace
} // namespace dl::platform
