// The keys that type no text, as the desktop backend turns them into the
// codes the game's KeyPress reads.
#include "platform/sdl/key_codes.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <ios>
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
        for (KeyText text : {KeyText::any_character, KeyText::latin1_only})
            EXPECT_EQ(key_ascii_of_key(c.key, c.modifiers, text), c.key_ascii)
                << SDL_GetKeyName(c.key) << " with modifiers " << c.modifiers;
}

// Without an input method X types no text for a character beyond Latin-1,
// which the key itself then stands for; with one, the text comes as ever and
// the key must not give the character twice.
TEST(KeyCodes, CharactersBeyondLatin1AreTheKeysOwnOnlyWhereNoTextCarriesThem) {
    struct Case {
        SDL_Keycode key;
        Uint16 modifiers;
        std::optional<int> latin1_only, any_character;
    };
    const Case cases[] = {
        {0x0444, KMOD_NONE, '?', std::nullopt},          // Cyrillic ef
        {0x03B1, KMOD_LSHIFT, '?', std::nullopt},        // Greek alpha
        {0x0444, KMOD_LCTRL, '?', std::nullopt},         // Ctrl with a letter not Latin
        {0x00E4, KMOD_NONE, std::nullopt, std::nullopt}, // a-umlaut: Latin-1 text
        {SDLK_F1, KMOD_NONE, std::nullopt, std::nullopt},
        {SDLK_LEFT, KMOD_NONE, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(key_ascii_of_key(c.key, c.modifiers, KeyText::latin1_only), c.latin1_only)
            << "key 0x" << std::hex << c.key;
        EXPECT_EQ(key_ascii_of_key(c.key, c.modifiers, KeyText::any_character), c.any_character)
            << "key 0x" << std::hex << c.key;
    }
}

} // namespace
} // namespace dl::platform
