// SPDX-License-Identifier: MIT
#include "platform/x11/key_codes.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <array>
#include <cstdlib>
#include <string>

namespace dl::platform {

int key_ascii_of_text(const char* utf8, std::size_t& at) {
    auto byte = static_cast<unsigned char>(utf8[at]);
    int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    unsigned code = extra ? byte & (0x3F >> extra) : byte;
    ++at;
    for (int i = 0; i < extra && utf8[at]; ++i, ++at)
        code = code << 6 | (static_cast<unsigned char>(utf8[at]) & 0x3F);
    return code <= 0xFF ? int(code) : '?';
}

namespace {

// The X key event's modifier bits (Shift, Lock, Control, Mod1 to Mod5) are
// the keymap's first eight modifiers, and its group lies in bits 13 and 14.
constexpr std::uint16_t real_modifiers = 0xFF, control_bit = 1u << 2;
constexpr int group_shift = 13;

// The locale whose compose table the player's desktop uses, as the C
// library would choose it.
std::string compose_locale() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* value = std::getenv(name); value && *value)
            return value;
    return "C";
}

// Keys that give a code of their own whatever they type.
int code_of_key(xkb_keysym_t keysym) {
    switch (keysym) {
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
        return 13;
    case XKB_KEY_Escape:
        return 27;
    case XKB_KEY_BackSpace:
        return 8;
    default:
        return 0;
    }
}

} // namespace

KeyTranslator::KeyTranslator(xkb_context* context) : context_(xkb_context_ref(context)) {}

KeyTranslator::~KeyTranslator() {
    xkb_compose_state_unref(compose_);
    xkb_compose_table_unref(compose_table_);
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

void KeyTranslator::use_keymap(xkb_keymap* keymap) {
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    keymap_ = xkb_keymap_ref(keymap);
    state_ = keymap_ ? xkb_state_new(keymap_) : nullptr;
}

bool KeyTranslator::composes(std::uint32_t keysym, std::string& text) {
    const bool dead = keysym >= XKB_KEY_dead_grave && keysym <= XKB_KEY_dead_greek;
    if (dead && !compose_tried_) {
        compose_tried_ = true;
        compose_table_ = xkb_compose_table_new_from_locale(context_, compose_locale().c_str(),
                                                           XKB_COMPOSE_COMPILE_NO_FLAGS);
        if (!compose_table_) // a locale without one of its own
            compose_table_ = xkb_compose_table_new_from_locale(context_, "en_US.UTF-8",
                                                               XKB_COMPOSE_COMPILE_NO_FLAGS);
        if (compose_table_)
            compose_ = xkb_compose_state_new(compose_table_, XKB_COMPOSE_STATE_NO_FLAGS);
    }
    if (!compose_ || xkb_compose_state_feed(compose_, keysym) != XKB_COMPOSE_FEED_ACCEPTED)
        return false;
    switch (xkb_compose_state_get_status(compose_)) {
    case XKB_COMPOSE_COMPOSING:
        text.clear();
        return true;
    case XKB_COMPOSE_COMPOSED: {
        std::array<char, 64> composed{};
        xkb_compose_state_get_utf8(compose_, composed.data(), composed.size());
        xkb_compose_state_reset(compose_);
        text = composed.data();
        return true;
    }
    case XKB_COMPOSE_CANCELLED:
        xkb_compose_state_reset(compose_);
        text.clear();
        return true;
    case XKB_COMPOSE_NOTHING:
    default:
        return false;
    }
}

std::vector<PlatformEvent> KeyTranslator::press(std::uint32_t keycode, std::uint16_t x_state,
                                                WindowHandle window) {
    std::vector<PlatformEvent> events;
    if (!state_)
        return events;
    xkb_state_update_mask(state_, x_state & real_modifiers, 0, 0, 0, 0,
                          (x_state >> group_shift) & 3);
    const xkb_keysym_t keysym = xkb_state_key_get_one_sym(state_, keycode);
    if (keysym == XKB_KEY_Tab || keysym == XKB_KEY_ISO_Left_Tab) {
        events.push_back({.type = PlatformEvent::Type::key_tab,
                          .window = window,
                          .shift = xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_SHIFT,
                                                                XKB_STATE_MODS_EFFECTIVE) > 0});
        return events;
    }
    const auto key = [&](int code) {
        events.push_back({.type = PlatformEvent::Type::key_ascii, .window = window, .key_ascii = code});
    };
    if (int code = code_of_key(keysym)) {
        key(code);
        return events;
    }
    // Ctrl with a letter; Ctrl with Alt is AltGr on many layouts, which
    // types a character of its own.
    const bool control = (x_state & control_bit) &&
                         !xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_ALT,
                                                       XKB_STATE_MODS_EFFECTIVE);
    const xkb_keysym_t lower = xkb_keysym_to_lower(keysym);
    if (control && lower >= XKB_KEY_a && lower <= XKB_KEY_z) {
        key(int(lower - XKB_KEY_a) + 1);
        return events;
    }
    std::string text;
    if (!composes(keysym, text)) {
        // With Ctrl, a letter or one of @[\]^_ types a control character,
        // which is no text; any other key its own character (xkbcommon would
        // type a Latin letter's control character for a Cyrillic letter).
        std::array<char, 64> typed{};
        if (x_state & control_bit) {
            if (keysym < '@' || keysym > '~')
                xkb_keysym_to_utf8(keysym, typed.data(), typed.size());
        }
        else
            xkb_state_key_get_utf8(state_, keycode, typed.data(), typed.size());
        text = typed.data();
    }
    for (std::size_t at = 0; at < text.size();) {
        const auto first = static_cast<unsigned char>(text[at]);
        const int code = key_ascii_of_text(text.c_str(), at);
        // Control characters (Ctrl with a bracket, Delete) are no typed text.
        if (first >= 0x20 && first != 0x7F)
            key(code);
    }
    return events;
}

} // namespace dl::platform
