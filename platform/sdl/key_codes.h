// The character codes that key presses give, as the game's KeyPress reads
// them: the typed text for most keys, and a few keys that type no text.
#pragma once

#include <SDL_keyboard.h>

#include <cstddef>
#include <optional>

namespace dl::platform {

// The code of the typed character at `at` in the Western code page, moving
// `at` past it; a character outside that code page gives '?'.
int key_ascii_of_text(const char* utf8, std::size_t& at);

// What the text of a key press can hold: any character, when an input method
// looks keys up; only Latin-1, when X looks them up itself.
enum class KeyText { any_character, latin1_only };

// The code of a key that gives a character without typing text: Enter 13,
// Escape 27, Backspace 8, and Ctrl with a letter 1 to 26; where key presses
// type only Latin-1, a key whose character lies beyond it (a Cyrillic or
// Greek letter) gives '?', as its text would have. Nothing for any other
// key: those give their character as text, or no character at all.
std::optional<int> key_ascii_of_key(SDL_Keycode key, Uint16 modifiers, KeyText text);

} // namespace dl::platform
