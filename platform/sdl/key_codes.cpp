#include "platform/sdl/key_codes.h"

namespace dl::platform {

int key_ascii_of_text(const char* utf8, std::size_t& at) {
    auto byte = static_cast<unsigned char>(utf8[at]);
    int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    // Keeps the lead byte's payload bits: for C3 A9, 0xC3 gives 3, and the loop makes 3 * 64 + 41
    // = 233.
    unsigned code = extra ? byte & (0x3F >> extra) : byte;
    ++at;
    // Stopping at the terminator keeps a truncated sequence from running past the string.
    for (int i = 0; i < extra && utf8[at]; ++i, ++at)
        code = code << 6 | (static_cast<unsigned char>(utf8[at]) & 0x3F);
    return code <= 0xFF ? int(code) : '?';
}

std::optional<int> key_ascii_of_key(SDL_Keycode key, Uint16 modifiers, KeyText text) {
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 13;
    case SDLK_ESCAPE:
        return 27;
    case SDLK_BACKSPACE:
        return 8;
    default:
        break;
    }
    // Ctrl with Alt is AltGr on many layouts, which types a character of its
    // own as text.
    bool control = (modifiers & KMOD_CTRL) && !(modifiers & (KMOD_ALT | KMOD_MODE));
    if (control && key >= SDLK_a && key <= SDLK_z)
        return int(key - SDLK_a) + 1;
    // A key's code is its character, unless it has none (SDLK_SCANCODE_MASK).
    if (text == KeyText::latin1_only && key > 0xFF && !(key & SDLK_SCANCODE_MASK))
        return '?';
    return std::nullopt;
}

} // namespace dl::platform
