// SPDX-License-Identifier: MIT
// The character codes that key presses give, as the game's KeyPress reads
// them: what the key types in the X server's keymap at the level its
// modifiers choose (Shift, AltGr, the layout's group), and a few keys that
// type no text.
#pragma once

#include "platform/platform.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct xkb_compose_table;
struct xkb_compose_state;

namespace dl::platform {

// The code of the typed character at `at` in the Western code page, moving
// `at` past it; a character outside that code page gives '?'.
int key_ascii_of_text(const char* utf8, std::size_t& at);

// Turns key presses into the game's key events with a keymap. A dead key
// types nothing by itself; it composes with the next key once the locale's
// compose table is made, which happens at the first dead key pressed (the
// table is half a megabyte of text to parse, and most players never press
// one).
class KeyTranslator {
  public:
    explicit KeyTranslator(xkb_context* context);
    ~KeyTranslator();
    KeyTranslator(const KeyTranslator&) = delete;
    KeyTranslator& operator=(const KeyTranslator&) = delete;

    // The keymap from now on; the translator takes a reference of its own.
    void use_keymap(xkb_keymap* keymap);

    // The events of a press of `keycode` with `x_state`, the modifier bits
    // and group of an X key event, over `window`.
    std::vector<PlatformEvent> press(std::uint32_t keycode, std::uint16_t x_state,
                                     WindowHandle window);

  private:
    bool composes(std::uint32_t keysym, std::string& text);

    xkb_context* context_;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    xkb_compose_table* compose_table_ = nullptr;
    xkb_compose_state* compose_ = nullptr;
    bool compose_tried_ = false;
};

} // namespace dl::platform
