#include "ui/sdl_platform.h"

#include "ui/sdl_music.h"

#include <SDL.h>
#include <X11/Xlib.h>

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
// Xlib's own handler ends the program on any protocol error. A request about a
// window that is already gone (a window destroyed while an event about it
// was on its way) is harmless, so the game goes on; every other error still
// ends it as before.
XErrorHandler xlib_default_handler = nullptr;

int tolerate_vanished_windows(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow)
        return 0;
    return xlib_default_handler ? xlib_default_handler(display, error) : 0;
}

} // namespace

SdlPlatform::SdlPlatform() {
    // A click on a window that is not active both activates it and counts,
    // as on any desktop; without this SDL drops a click that comes within a
    // few milliseconds of the focus (every click under a click-to-focus
    // window manager, and the first ones on a busy machine).
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // What sound mixers show for the game's music.
    SDL_SetHint(SDL_HINT_APP_NAME, "Skerrymoor: Driftlantern");
    // Before SDL starts: SDL puts back the handler it found when it quits,
    // and then closes its connections, where an error about a window just
    // destroyed may still arrive.
    XErrorHandler previous = XSetErrorHandler(tolerate_vanished_windows);
    if (previous != tolerate_vanished_windows)
        xlib_default_handler = previous;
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
    on_x11_ = driver == "x11";
    if (on_x11_) {
        // The game composes every frame itself and only copies it to the
        // window: a GL context behind each window's surface would add nothing
        // but start-up time and (under Xvfb's software GL) some 90 MiB. Only
        // on X11: on Wayland it leaves a window without any surface.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        x11::prefer_true_colour_visual();
    }
    if (SDL_GetNumVideoDisplays() < 1) {
        std::string reason = SDL_GetError();
        SDL_Quit();
        throw PlatformError("no screen: " + reason);
    }
    // The desktop theme's arrow; SDL's default cursor is whatever the root
    // window has (on a bare X server the X-shaped one).
    arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
}

SdlPlatform::~SdlPlatform() {
    SDL_SetCursor(SDL_GetDefaultCursor());
    for (auto& [window, native] : windows_)
        if (native.cursor)
            SDL_FreeCursor(native.cursor);
    windows_.clear();
    if (arrow_)
        SDL_FreeCursor(arrow_);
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
    if (!request.in_taskbar || request.modal_box)
        flags |= SDL_WINDOW_SKIP_TASKBAR;
    if (request.utility)
        flags |= SDL_WINDOW_UTILITY;
    SDL_Window* window = SDL_CreateWindow(request.title.c_str(), request.outer.x, request.outer.y,
                                          request.outer.width, request.outer.height, flags);
    if (!window)
        throw PlatformError(SDL_GetError());
    WindowHandle handle = SDL_GetWindowID(window);
    Native& native = windows_[handle];
    native.frame = request.frame;
    x11::set_names(window, request.title);
    if (request.modal_box) {
        native.owner = request.owner;
        SDL_Window* focused = SDL_GetKeyboardFocus();
        native.focus_back = focused ? SDL_GetWindowID(focused) : request.owner;
        SDL_Window* owner = sdl_window(request.owner);
        if (owner && !on_x11_)
            SDL_SetWindowModalFor(window, owner);
        x11::make_dialog_of(window, owner);
    }
    return handle;
}

void SdlPlatform::destroy_window(WindowHandle window) {
    WindowHandle focus_back = 0;
    if (auto it = windows_.find(window); it != windows_.end()) {
        if (showing_ && showing_ == it->second.cursor) {
            SDL_SetCursor(arrow_ ? arrow_ : SDL_GetDefaultCursor());
            showing_ = arrow_;
        }
        if (it->second.cursor)
            SDL_FreeCursor(it->second.cursor);
        focus_back = it->second.focus_back;
        windows_.erase(it);
    }
    if (SDL_Window* w = sdl_window(window))
        SDL_DestroyWindow(w);
    // Without a window manager nobody else gives the keys back.
    if (focus_back && windows_.count(focus_back))
        raise_window(focus_back);
}

void SdlPlatform::set_window_visible(WindowHandle window, bool visible) {
    SDL_Window* w = sdl_window(window);
    if (!w)
        return;
    if (!on_x11_)
        visible ? SDL_ShowWindow(w) : SDL_HideWindow(w);
    else if (visible)
        x11::map_and_raise(w); // SDL's own show waits for the window manager
    else
        x11::withdraw(w);
}

void SdlPlatform::set_window_rect(WindowHandle window, PixelRect outer) {
    if (SDL_Window* w = sdl_window(window)) {
        SDL_SetWindowSize(w, outer.width, outer.height);
        SDL_SetWindowPosition(w, outer.x, outer.y);
    }
}

void SdlPlatform::raise_window(WindowHandle window) {
    SDL_Window* w = sdl_window(window);
    if (!w)
        return;
    if (on_x11_) {
        x11::map_and_raise(w);
        x11::activate(w);
    } else {
        SDL_RestoreWindow(w);
        SDL_RaiseWindow(w);
    }
}

void SdlPlatform::present(WindowHandle window, SDL_Surface& picture) {
    SDL_Window* w = sdl_window(window);
    auto native = windows_.find(window);
    if (!w || native == windows_.end())
        return;
    if (native->second.converter) {
        native->second.converter->present(picture);
        return;
    }
    SDL_Surface* screen = SDL_GetWindowSurface(w);
    if (!screen) {
        // A display depth the window surface has no format for (8 or 30
        // bits): draw through a path that converts every pixel.
        std::string reason = SDL_GetError();
        native->second.converter = x11::ConvertingPresenter::for_window(w);
        if (!native->second.converter)
            throw PlatformError("cannot draw a window: " + reason);
        native->second.converter->present(picture);
        return;
    }
    SDL_SetSurfaceBlendMode(&picture, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(&picture, nullptr, screen, nullptr);
    SDL_UpdateWindowSurface(w);
}

void SdlPlatform::set_window_icon(WindowHandle window, SDL_Surface& icon) {
    if (SDL_Window* w = sdl_window(window))
        SDL_SetWindowIcon(w, &icon);
}

void SdlPlatform::set_window_cursor(WindowHandle window, SDL_Surface* cursor, PixelPoint hotspot) {
    auto native = windows_.find(window);
    if (!cursor || native == windows_.end())
        return;
    // Without a pointer of its own (as under the dummy video driver) the
    // window shows the standard arrow; the game goes on.
    if (SDL_Cursor* made = SDL_CreateColorCursor(cursor, hotspot.x, hotspot.y)) {
        if (native->second.cursor)
            SDL_FreeCursor(native->second.cursor);
        native->second.cursor = made;
    }
}

void SdlPlatform::show_cursor_at(WindowHandle window, PixelPoint point) {
    SDL_Cursor* wanted = arrow_;
    SDL_Window* w = sdl_window(window);
    if (auto native = windows_.find(window);
        w && native != windows_.end() && native->second.cursor) {
        PixelSize size;
        SDL_GetWindowSize(w, &size.width, &size.height);
        if (in_client_area(size, native->second.frame, point))
            wanted = native->second.cursor;
    }
    if (!wanted || wanted == showing_)
        return;
    SDL_SetCursor(wanted);
    showing_ = wanted;
}

// A message box minimised on its own comes straight back: while it is open
// the game takes no other input, so a box out of sight would look like a
// game that hangs. Minimised together with its owner, it comes back with it.
void SdlPlatform::keep_box_with_owner(WindowHandle window, Uint8 window_event) {
    auto native = windows_.find(window);
    if (native == windows_.end())
        return;
    bool gone = window_event == SDL_WINDOWEVENT_MINIMIZED || window_event == SDL_WINDOWEVENT_HIDDEN;
    if (gone && native->second.owner && !x11::minimised(sdl_window(native->second.owner)) &&
        !(SDL_GetWindowFlags(sdl_window(native->second.owner)) & SDL_WINDOW_MINIMIZED)) {
        raise_window(window);
        return;
    }
    if (window_event != SDL_WINDOWEVENT_SHOWN && window_event != SDL_WINDOWEVENT_RESTORED)
        return;
    for (auto& [box, box_native] : windows_)
        if (box_native.owner == window && box != window)
            raise_window(box);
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
        show_cursor_at(e.motion.windowID, {e.motion.x, e.motion.y});
        pending_.push_back({.type = Type::mouse_move,
                            .window = e.motion.windowID,
                            .point = {e.motion.x, e.motion.y}});
        return;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_ENTER: {
            PixelPoint at;
            SDL_GetMouseState(&at.x, &at.y);
            show_cursor_at(e.window.windowID, at);
            return;
        }
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            keep_box_with_owner(e.window.windowID, e.window.event);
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
    return play_midi_looping_with_sdl_mixer(midi_file);
}

std::filesystem::path SdlPlatform::program_directory() {
    char* base = SDL_GetBasePath();
    std::filesystem::path directory = base ? base : ".";
    SDL_free(base);
    return directory;
}

} // namespace dl::ui
