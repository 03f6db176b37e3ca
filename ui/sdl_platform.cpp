#include "ui/sdl_platform.h"

#include "ui/no_music.h"
#include "ui/sdl_music.h"
#include "ui/xlib_errors.h"

#include <SDL.h>

#include <string>

namespace dl::ui {

namespace {
SDL_Window* sdl_window(WindowHandle window) {
    return SDL_GetWindowFromID(window);
}

// The code of a typed character in the Western code page; others give '?'.
int key_ascii_of(const char* utf8, std::size_t& at) {
    auto byte = static_cast<unsigned char>(utf8[at]);
    unsigned code = byte;
    int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    code = extra ? byte & (0x3F >> extra) : byte;
    ++at;
    for (int i = 0; i < extra && utf8[at]; ++i, ++at)
        code = code << 6 | (static_cast<unsigned char>(utf8[at]) & 0x3F);
    return code <= 0xFF ? int(code) : '?';
}
} // namespace

SdlPlatform::SdlPlatform() {
    // The game composes every frame itself and only copies it to the window:
    // a GL context behind each window's surface would add nothing but start-up
    // time and (under Xvfb's software GL) some 90 MiB.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    tolerate_errors_about_vanished_windows();
    // Only video (with its events): joysticks and sensors would make the
    // event wait poll instead of sleep.
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        throw PlatformError(SDL_GetError());
    // SDL falls back to an invisible off-screen driver when no display can
    // be had; a game nobody can see must say so instead of running on.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        SDL_Quit();
        throw PlatformError("no display (is DISPLAY or WAYLAND_DISPLAY set?)");
    }
    if (SDL_GetNumVideoDisplays() < 1) {
        std::string reason = SDL_GetError();
        SDL_Quit();
        throw PlatformError("no screen: " + reason);
    }
}

SdlPlatform::~SdlPlatform() {
    // The music first (its device and thread), then what is left of the
    // windows' cursors, then SDL and its X connections.
    music_.reset();
    for (auto& [window, cursor] : cursors_)
        SDL_FreeCursor(cursor);
    SDL_Quit();
}

PixelSize SdlPlatform::screen_size() {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(0, &bounds) != 0)
        throw PlatformError(std::string("cannot read the screen size: ") + SDL_GetError());
    return {bounds.w, bounds.h};
}

WindowHandle SdlPlatform::create_window(const NativeWindowRequest& request) {
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS;
    if (!request.in_taskbar)
        flags |= SDL_WINDOW_SKIP_TASKBAR;
    if (request.utility)
        flags |= SDL_WINDOW_UTILITY;
    SDL_Window* window = SDL_CreateWindow(request.title.c_str(), request.outer.x, request.outer.y,
                                          request.outer.width, request.outer.height, flags);
    if (!window)
        throw PlatformError(SDL_GetError());
    return SDL_GetWindowID(window);
}

void SdlPlatform::destroy_window(WindowHandle window) {
    if (auto it = cursors_.find(window); it != cursors_.end()) {
        if (SDL_GetCursor() == it->second)
            SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(it->second);
        cursors_.erase(it);
    }
    if (SDL_Window* w = sdl_window(window))
        SDL_DestroyWindow(w);
}

void SdlPlatform::set_window_visible(WindowHandle window, bool visible) {
    if (SDL_Window* w = sdl_window(window))
        visible ? SDL_ShowWindow(w) : SDL_HideWindow(w);
}

void SdlPlatform::set_window_rect(WindowHandle window, PixelRect outer) {
    if (SDL_Window* w = sdl_window(window)) {
        SDL_SetWindowSize(w, outer.width, outer.height);
        SDL_SetWindowPosition(w, outer.x, outer.y);
    }
}

void SdlPlatform::raise_window(WindowHandle window) {
    if (SDL_Window* w = sdl_window(window)) {
        SDL_RaiseWindow(w);
        // Without a window manager nobody else gives the new window the keys.
        SDL_SetWindowInputFocus(w);
    }
}

void SdlPlatform::present(WindowHandle window, SDL_Surface& picture) {
    SDL_Window* w = sdl_window(window);
    if (!w)
        return;
    SDL_Surface* screen = SDL_GetWindowSurface(w);
    if (!screen)
        throw PlatformError(std::string("cannot draw a window: ") + SDL_GetError());
    SDL_SetSurfaceBlendMode(&picture, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(&picture, nullptr, screen, nullptr);
    SDL_UpdateWindowSurface(w);
}

void SdlPlatform::set_window_icon(WindowHandle window, SDL_Surface& icon) {
    if (SDL_Window* w = sdl_window(window))
        SDL_SetWindowIcon(w, &icon);
}

void SdlPlatform::set_window_cursor(WindowHandle window, SDL_Surface* cursor, PixelPoint hotspot) {
    if (!cursor)
        return;
    // Without a pointer of its own (as under the dummy video driver) the
    // window shows the standard arrow; the game goes on.
    if (SDL_Cursor* made = SDL_CreateColorCursor(cursor, hotspot.x, hotspot.y)) {
        cursors_[window] = made;
        SDL_Window* focus = SDL_GetMouseFocus();
        if (focus && SDL_GetWindowID(focus) == window)
            show_cursor_of(window);
    }
}

void SdlPlatform::show_cursor_of(WindowHandle window) {
    auto it = cursors_.find(window);
    SDL_SetCursor(it != cursors_.end() ? it->second : SDL_GetDefaultCursor());
}

std::uint64_t SdlPlatform::now_ms() {
    return SDL_GetTicks64();
}

std::optional<PlatformEvent> SdlPlatform::wait_event(std::optional<std::uint64_t> deadline_ms) {
    while (pending_.empty()) {
        SDL_Event event;
        int got;
        if (!deadline_ms) {
            got = SDL_WaitEvent(&event);
        } else {
            std::uint64_t now = now_ms();
            if (*deadline_ms <= now) {
                got = SDL_PollEvent(&event);
            } else {
                // Sleeps until an event or the deadline: an idle game uses no CPU.
                got = SDL_WaitEventTimeout(&event, int(*deadline_ms - now));
            }
        }
        if (!got)
            return std::nullopt;
        translate(event);
    }
    PlatformEvent next = pending_.front();
    pending_.pop_front();
    return next;
}

void SdlPlatform::translate(const SDL_Event& e) {
    using Type = PlatformEvent::Type;
    switch (e.type) {
    case SDL_QUIT:
        pending_.push_back({.type = Type::quit});
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        pending_.push_back(
            {.type = e.type == SDL_MOUSEBUTTONDOWN ? Type::mouse_down : Type::mouse_up,
             .window = e.button.windowID,
             .point = {e.button.x, e.button.y},
             .left_button = e.button.button == SDL_BUTTON_LEFT});
        return;
    case SDL_MOUSEMOTION:
        pending_.push_back({.type = Type::mouse_move,
                            .window = e.motion.windowID,
                            .point = {e.motion.x, e.motion.y}});
        return;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_ENTER:
            show_cursor_of(e.window.windowID);
            return;
        case SDL_WINDOWEVENT_LEAVE:
            pending_.push_back({.type = Type::mouse_leave, .window = e.window.windowID});
            return;
        case SDL_WINDOWEVENT_CLOSE:
            pending_.push_back({.type = Type::close_request, .window = e.window.windowID});
            return;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            pending_.push_back({.type = Type::expose, .window = e.window.windowID});
            return;
        default:
            return;
        }
    case SDL_TEXTINPUT:
        for (std::size_t at = 0; e.text.text[at];)
            pending_.push_back({.type = Type::key_ascii,
                                .window = e.text.windowID,
                                .key_ascii = key_ascii_of(e.text.text, at)});
        return;
    case SDL_KEYDOWN: {
        // Keys that give a character without text input; everything else
        // (arrows, function keys, Shift alone) gives no key press.
        int code = 0;
        switch (e.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            code = 13;
            break;
        case SDLK_ESCAPE:
            code = 27;
            break;
        case SDLK_BACKSPACE:
            code = 8;
            break;
        case SDLK_TAB:
            pending_.push_back({.type = Type::key_tab,
                                .window = e.key.windowID,
                                .shift = (e.key.keysym.mod & KMOD_SHIFT) != 0});
            return;
        default:
            return;
        }
        pending_.push_back({.type = Type::key_ascii, .window = e.key.windowID, .key_ascii = code});
        return;
    }
    default:
        return;
    }
}

std::unique_ptr<MusicPlayback>
SdlPlatform::play_music_looping(const std::filesystem::path& midi_file) {
    if (!music_)
        music_ = std::make_unique<SdlMusicPlayer>(say_no_music);
    return music_->play_looping(midi_file);
}

std::filesystem::path SdlPlatform::program_directory() {
    char* base = SDL_GetBasePath();
    std::filesystem::path directory = base ? base : ".";
    SDL_free(base);
    return directory;
}

} // namespace dl::ui
