// SPDX-License-Identifier: MIT
// Key presses as the desktop backend turns them into the codes the game's
// KeyPress reads, with keymaps as X servers build them from their layouts.
#include "platform/x11/key_codes.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace dl::platform {
namespace {

// X key codes of a PC keyboard, and the modifier bits of a key event.
enum Key : std::uint32_t {
    escape = 9, key_1 = 10, backspace = 22, tab = 23, key_q = 24, key_e = 26, key_return = 36,
    key_a = 38, key_m = 58, key_grave = 49, key_apostrophe = 48, f1 = 67, kp_enter = 104,
    left = 113, key_delete = 119,
};
constexpr std::uint16_t shift = 1, control = 4, alt = 8, altgr = 0x80, second_group = 1 << 13;

struct Keyboard {
    explicit Keyboard(const char* layouts) : context(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
        const xkb_rule_names names{.rules = "evdev", .model = "pc105", .layout = layouts,
                                   .variant = nullptr, .options = nullptr};
        xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        translator.use_keymap(keymap);
        xkb_keymap_unref(keymap);
    }
    ~Keyboard() { xkb_context_unref(context); }

    // The one key code a press gives, "tab" or "shift tab", or nothing.
    std::string press(std::uint32_t key, std::uint16_t state = 0) {
        std::string codes;
        for (const PlatformEvent& event : translator.press(key, state, 7)) {
            if (!codes.empty())
                codes += ",";
            if (event.type == PlatformEvent::Type::key_tab)
                codes += event.shift ? "shift tab" : "tab";
            else
                codes += std::to_string(event.key_ascii);
        }
        return codes;
    }

    xkb_context* context;
    KeyTranslator translator{context};
};

TEST(KeyCodes, KeysGiveWhatTheyTypeAndTheKeysThatTypeNothingTheirCodes) {
    struct Case {
        const char* what;
        std::uint32_t key;
        std::uint16_t state;
        std::string codes;
    };
    const Case cases[] = {
        {"a", key_a, 0, "97"},
        {"Shift a", key_a, shift, "65"},
        {"Ctrl a", key_a, control, "1"},
        {"Ctrl Shift m", key_m, control | shift, "13"},
        {"Return", key_return, 0, "13"},
        {"Enter on the keypad", kp_enter, 0, "13"},
        {"Escape", escape, 0, "27"},
        {"Backspace", backspace, 0, "8"},
        {"Tab", tab, 0, "tab"},
        {"Shift Tab", tab, shift, "shift tab"},
        {"Ctrl Alt q", key_q, control | alt, ""}, // no letter of Ctrl's, no text
        {"Ctrl 1", key_1, control, "49"}, // what it types
        {"F1", f1, 0, ""},
        {"Ctrl F1", f1, control, ""},
        {"Left", left, 0, ""},
        {"Delete", key_delete, 0, ""},
    };
    Keyboard us("us");
    for (const Case& c : cases)
        EXPECT_EQ(us.press(c.key, c.state), c.codes) << c.what;
}

// What a layout types at each level: AltGr's characters, a second group's
// letters (beyond Latin-1 they come as '?', as the Western code page has
// them not), and dead keys, which type nothing alone.
TEST(KeyCodes, LayoutsTypeTheirOwnCharactersAndADeadKeyAloneTypesNothing) {
    Keyboard german("de");
    EXPECT_EQ(german.press(key_apostrophe), std::to_string(0xE4)); // a-umlaut
    EXPECT_EQ(german.press(key_q, altgr), "64");                   // @
    EXPECT_EQ(german.press(key_e, altgr), "63");                   // the euro sign, '?'
    EXPECT_EQ(german.press(key_grave), "");                        // the dead circumflex

    Keyboard two_groups("us,ru");
    EXPECT_EQ(two_groups.press(key_a), "97");
    EXPECT_EQ(two_groups.press(key_a, second_group), "63"); // Cyrillic ef
    EXPECT_EQ(two_groups.press(key_a, second_group | control), "63");
}

TEST(KeyCodes, ADeadKeyComposesWithTheNextKeyOnceItsTableIsMade) {
    setenv("LC_ALL", "en_US.UTF-8", 1);
    Keyboard german("de");
    EXPECT_EQ(german.press(key_grave), "");
    EXPECT_EQ(german.press(key_e), std::to_string(0xEA)); // e-circumflex
    EXPECT_EQ(german.press(key_e), "101");                // and then plain again
}

} // namespace
} // namespace dl::platform
