#include "platform/sdl/sdl_platform.h"

#include "platform/no_music.h"
#include "platform/sdl/ending.h"
#include "platform/sdl/key_codes.h"
#include "platform/sdl/sdl_music.h"
#include "platform/sdl/x11_event_stream.h"
#include "platform/sdl/xlib_errors.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace dl::platform {

namespace {
SDL_Window* sdl_window(WindowHandle window) {
    return SDL_GetWindowFromID(window);
}

// SDL stamps events with the low 32 bits of its millisecond clock.
std::uint64_t event_time(Uint32 timestamp) {
    std::uint64_t now = SDL_GetTicks64();
    return now - std::min<std::uint64_t>(now, Uint32(Uint32(now) - timestamp));
}

PixelRect display_bounds(int display) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(display, &bounds) != 0)
        throw PlatformError(std::string("cannot read the screen size: ") + SDL_GetError());
    return {bounds.x, bounds.y, bounds.w, bounds.h};
}

// The display takes two connections (SDL wakes its event wait through the
// second). Short of descriptors for them, SDL would go on to other drivers
// and end saying that there is no display at all.
void need_descriptors_for_the_display() {
    constexpr int connections = 2;
    std::array<int, connections> probes{};
    int opened = 0;
    int refusal = 0;
    for (; opened < connections; ++opened) {
        probes[opened] = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (probes[opened] < 0) {
            refusal = errno;
            break;
        }
    }
    for (int n = 0; n < opened; ++n)
        close(probes[n]);
    if (refusal)
        throw PlatformError(std::string("cannot open a window: ") + std::strerror(refusal) +
                            " (too few file descriptors are allowed for the display)");
}

// Why no window could be opened, in the player's terms: SDL itself only
// says that no driver would start.
std::string unreachable_display() {
    const char* x_display = std::getenv("DISPLAY");
    if (x_display && *x_display)
        return std::string("cannot reach the X display ") + x_display;
    const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
    if (wayland_display && *wayland_display)
        return std::string("cannot reach the Wayland display ") + wayland_display;
    return "no display (is DISPLAY or WAYLAND_DISPLAY set?)";
}

// libwayland finds the compositor's socket in XDG_RUNTIME_DIR unless
// WAYLAND_DISPLAY is a whole path. Without either it cannot connect, and
// says so on standard error in an unprefixed line of its own, whenever SDL
// tries Wayland after X (a display that is not running, or none at all).
bool wayland_reachable() {
    const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
    const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
    return (runtime_dir && runtime_dir[0] == '/') || (wayland_display && wayland_display[0] == '/');
}
} // namespace

void keep_session_bus_from_being_launched() {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        return;
    // The user's bus, which libdbus finds by itself.
    const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
    std::error_code no_bus;
    if (runtime_dir &&
        std::filesystem::is_socket(std::filesystem::path(runtime_dir) / "bus", no_bus))
        return;
    // An address of no transport: the lookup fails at once, and SDL goes on
    // without a bus, as it does wherever dbus-launch is not installed.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

SdlPlatform::SdlPlatform(const SettledProcess& /*settled*/, SdlPlatformOptions options)
    : options_(options) {
    // A click on a window that is not active both activates it and counts,
    // as on any desktop; without this SDL drops a click that comes within a
    // few milliseconds of the focus (every click under a click-to-focus
    // window manager, and the first ones on a busy machine).
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // What sound mixers show for the game's music.
    SDL_SetHint(SDL_HINT_APP_NAME, "Skerrymoor: Driftlantern");
    tolerate_errors_about_vanished_windows();
    need_descriptors_for_the_display();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (!asked && !wayland_reachable())
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // Only video (with its events): joysticks and sensors would make the
    // event wait poll instead of sleep.
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        throw PlatformError("cannot open a window: " +
                            (asked ? std::string(SDL_GetError()) : unreachable_display()));
    // SDL falls back to an invisible off-screen driver when no display can
    // be had; a game nobody can see must say so instead of running on.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        SDL_Quit();
        throw PlatformError("cannot open a window: " + unreachable_display());
    }
    on_x11_ = driver == "x11";
    if (on_x11_ && x11::input_method_refused())
        key_text_ = KeyText::latin1_only;
    if (on_x11_) {
        // The game composes every frame itself and only copies it to the
        // window: a GL context behind each window's surface would add nothing
        // but start-up time and (under Xvfb's software GL) some 90 MiB. Only
        // on X11: on Wayland it leaves a window without any surface.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        shared_pictures_ = std::make_unique<x11::SharedPictureMemory>();
    }
    if (SDL_GetNumVideoDisplays() < 1) {
        std::string reason = SDL_GetError();
        SDL_Quit();
        throw PlatformError("cannot open a window: no screen: " + reason);
    }
    open_event_queue_to_signals(true);
    choose_scale();
    // The desktop theme's arrow; SDL's default cursor is whatever the root
    // window has (on a bare X server the X-shaped one).
    arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
}

void SdlPlatform::choose_scale() {
    // The game's cursors are 32 x 32 pixels.
    const PixelSize largest_wanted{32 * largest_pixel_scale, 32 * largest_pixel_scale};
    x11::DesktopSettings desktop{.resources = {}, .largest_cursor = largest_wanted, .window_visual = {}};
    if (on_x11_)
        desktop = x11::read_desktop_settings(largest_wanted);
    if (desktop.window_visual)
        SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, std::to_string(*desktop.window_visual).c_str());
    const char* gdk_scale = SDL_getenv("GDK_SCALE");
    const PixelRect screen = screen_rect();
    pixel_scale_ = choose_pixel_scale(
        {.asked = options_.scale,
         .gdk_scale = gdk_scale ? std::optional<std::string_view>(gdk_scale) : std::nullopt,
         .xft_dpi = xft_dpi_in(desktop.resources),
         .screen = {screen.width, screen.height}});
    cursor_scale_ = pixel_scale_;
    while (cursor_scale_ > 1 && (32 * cursor_scale_ > desktop.largest_cursor.width ||
                                 32 * cursor_scale_ > desktop.largest_cursor.height))
        --cursor_scale_;
}

SdlPlatform::~SdlPlatform() {
    // The music first (its device and thread), then the windows' cursors,
    // then SDL and its X connections.
    music_.reset();
    SDL_SetCursor(SDL_GetDefaultCursor());
    for (auto& [window, native] : windows_)
        if (native.cursor)
            SDL_FreeCursor(native.cursor);
    windows_.clear();
    shared_pictures_.reset();
    if (arrow_)
        SDL_FreeCursor(arrow_);
    open_event_queue_to_signals(false);
    SDL_Quit();
}

PixelRect SdlPlatform::screen_rect() {
    PixelRect screen = display_bounds(0); // SDL lists the primary display first
    if (changed_screen_size_) {
        screen.width = std::clamp(changed_screen_size_->width - screen.x, 1, screen.width);
        screen.height = std::clamp(changed_screen_size_->height - screen.y, 1, screen.height);
    }
    return screen;
}

PixelRect SdlPlatform::desktop_rect() {
    PixelRect desktop = display_bounds(0);
    for (int display = 1; display < SDL_GetNumVideoDisplays(); ++display) {
        PixelRect more = display_bounds(display);
        int right = std::max(desktop.x + desktop.width, more.x + more.width);
        int bottom = std::max(desktop.y + desktop.height, more.y + more.height);
        desktop.x = std::min(desktop.x, more.x);
        desktop.y = std::min(desktop.y, more.y);
        desktop.width = right - desktop.x;
        desktop.height = bottom - desktop.y;
    }
    return desktop;
}

PixelPoint SdlPlatform::pointer_on_screen() {
    PixelPoint pointer;
    SDL_GetGlobalMouseState(&pointer.x, &pointer.y);
    return pointer;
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
        throw PlatformError(std::string("cannot open a window: ") + SDL_GetError());
    WindowHandle handle = SDL_GetWindowID(window);
    Native& native = windows_[handle];
    native.frame = request.frame;
    native.rect = request.outer;
    x11::set_names(window, request.title);
    x11::keep_undecorated(window);
    x11::set_full_screen(window, request.outer == screen_rect());
    if (on_x11_)
        x11::tap_event_stream(window);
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
    if (auto native = windows_.find(window); native != windows_.end())
        native->second.mapped = visible;
    if (!on_x11_)
        visible ? SDL_ShowWindow(w) : SDL_HideWindow(w);
    else if (visible)
        x11::map_and_raise(w); // SDL's own show waits for the window manager
    else
        x11::withdraw(w);
}

void SdlPlatform::set_window_rect(WindowHandle window, PixelRect outer) {
    SDL_Window* w = sdl_window(window);
    auto native = windows_.find(window);
    if (!w || native == windows_.end())
        return;
    // Each request waits for the window system to carry it out: ask only
    // for what changes.
    PixelSize size;
    SDL_GetWindowSize(w, &size.width, &size.height);
    native->second.rect = outer;
    native->second.size_asked_again = false;
    if (size != PixelSize{outer.width, outer.height})
        SDL_SetWindowSize(w, outer.width, outer.height);
    // A window as large as the screen lies over the desktop's panels too.
    if (on_x11_)
        x11::set_full_screen(w, outer == screen_rect());
    const PixelPoint wanted{outer.x, outer.y}, was = place_of(w);
    if (was == wanted)
        return;
    PixelPoint& off_by = native->second.placed_off_by;
    auto ask = [&] {
        SDL_SetWindowPosition(w, wanted.x - off_by.x, wanted.y - off_by.y);
        return place_of(w);
    };
    PixelPoint place = ask();
    // A window manager that places a window by its frame or border, not by
    // the window itself, puts every window the same way off: the next
    // request allows for it. Where it did not move the window as asked for
    // another reason (it keeps it off a panel, or never moves it), the
    // request stays as it was.
    if (on_x11_ && place != wanted && place != was) {
        const PixelPoint before = off_by;
        off_by = {before.x + place.x - wanted.x, before.y + place.y - wanted.y};
        place = ask();
        if (place != wanted)
            off_by = before;
    }
    // One that did not move it at all may move it when asked the EWMH way;
    // where it then went comes as a move event.
    if (on_x11_ && place == was) {
        x11::ask_to_move(w, wanted);
        return;
    }
    // SDL takes the place a window manager chose instead as known and would
    // not report it; the game must hear of it.
    if (place != wanted)
        pending_.push_back({.type = PlatformEvent::Type::moved,
                            .window = window,
                            .point = place,
                            .time_ms = now_ms()});
}

PixelPoint SdlPlatform::place_of(SDL_Window* window) {
    // SDL counts a border that a window manager gives the window itself as
    // part of it; the game's windows begin where their pixels do.
    if (std::optional<PixelPoint> origin = x11::client_origin(window))
        return *origin;
    PixelPoint place;
    SDL_GetWindowPosition(window, &place.x, &place.y);
    return place;
}

// A window manager may give a window of fixed size a size of its own (xmonad
// takes its border off it): it is told once more that the size is fixed, and
// asked for it again, once for each size the game set.
void SdlPlatform::keep_fixed_size(WindowHandle window) {
    SDL_Window* w = sdl_window(window);
    auto native = windows_.find(window);
    if (!w || native == windows_.end() || native->second.size_asked_again)
        return;
    const PixelRect& asked = native->second.rect;
    PixelSize size;
    SDL_GetWindowSize(w, &size.width, &size.height);
    if (size == PixelSize{asked.width, asked.height})
        return;
    native->second.size_asked_again = true;
    x11::fix_size(w, {asked.width, asked.height});
    SDL_SetWindowSize(w, asked.width, asked.height);
}

void SdlPlatform::raise_window(WindowHandle window) {
    SDL_Window* w = sdl_window(window);
    if (!w)
        return;
    if (on_x11_) {
        // A window manager stacks a window anew when it shows it, and may
        // put it under the focused one (metacity does so with a new tool
        // window, such as the inventory): for a window not yet on the screen
        // the raise is asked again once it is.
        auto native = windows_.find(window);
        if (native != windows_.end())
            native->second.raise_once_shown = !x11::viewable(w);
        x11::map_and_raise(w);
        x11::activate(w);
        // Some window managers (dwm, herbstluftwm) refuse both and leave the
        // window under another of the game's that rose over it: it is put
        // on top by other means, once each time.
        if (native != windows_.end() && !native->second.remapping) {
            std::vector<SDL_Window*> others;
            for (const auto& [other, other_native] : windows_)
                if (other != window)
                    others.push_back(sdl_window(other));
            native->second.remapping = x11::restack_above(w, others);
        }
    } else {
        SDL_RestoreWindow(w);
        SDL_RaiseWindow(w);
    }
}

namespace {
// An SDL surface over the game's own pixels, for as long as one call lasts.
// SDL only reads them here, though its surfaces name them without const.
struct SurfaceOver {
    explicit SurfaceOver(PixelView view, Uint32 format = SDL_PIXELFORMAT_ARGB8888)
        : surface(SDL_CreateRGBSurfaceWithFormatFrom(
              const_cast<std::uint32_t*>(view.pixels), view.width, view.height, 32,
              view.pitch * int(sizeof(std::uint32_t)), format)) {
        if (!surface)
            throw PlatformError(std::string("cannot hand a picture to the window system: ") +
                                SDL_GetError());
    }
    ~SurfaceOver() { SDL_FreeSurface(surface); }
    SurfaceOver(const SurfaceOver&) = delete;
    SurfaceOver& operator=(const SurfaceOver&) = delete;
    SDL_Surface* surface;
};
} // namespace

void SdlPlatform::present(WindowHandle window, PixelView picture, PixelRect changed) {
    SDL_Window* w = sdl_window(window);
    auto found = windows_.find(window);
    if (!w || found == windows_.end())
        return;
    Native& native = found->second;
    if (native.converter) {
        native.converter->present(picture);
        return;
    }
    if (on_x11_ && present_as_background(w, native, picture, changed))
        return;
    SDL_Surface* screen = SDL_GetWindowSurface(w);
    if (!screen) {
        // A display depth the window surface has no format for (8 or 30
        // bits): draw through a path that converts every pixel.
        std::string reason = SDL_GetError();
        native.converter = x11::ConvertingPresenter::for_window(w);
        if (!native.converter)
            throw PlatformError("cannot draw a window: " + reason);
        native.converter->present(picture);
        return;
    }
    // The window surface keeps what was copied into it until the window
    // changes its size: only the changed part is copied again.
    SDL_Rect part{changed.x, changed.y, changed.width, changed.height};
    if (!native.surface_holds_picture)
        part = {0, 0, picture.width, picture.height};
    // A window shows no see-through pixels: read without their alpha, the
    // pictures have the window surface's own format on a true-colour display,
    // and SDL copies their rows instead of converting every pixel.
    SurfaceOver source(picture, SDL_PIXELFORMAT_RGB888);
    SDL_SetSurfaceBlendMode(source.surface, SDL_BLENDMODE_NONE);
    SDL_Rect to = part;
    SDL_BlitSurface(source.surface, &part, screen, &to);
    SDL_UpdateWindowSurfaceRects(w, &to, 1);
    native.surface_holds_picture = true;
}

bool SdlPlatform::present_as_background(SDL_Window* w, Native& native, PixelView picture,
                                        PixelRect changed) {
    // Larger than its picture (a tiling window manager may make it so), the
    // window would show the background repeated: it is drawn the usual way,
    // the rest of it black.
    PixelSize size;
    SDL_GetWindowSize(w, &size.width, &size.height);
    const PixelSize picture_size{picture.width, picture.height};
    if (size != picture_size) {
        if (native.background) {
            x11::clear_background(w);
            native.background.reset();
        }
        return false;
    }
    if (native.background && native.background->size() == picture_size) {
        native.background->update(picture, changed);
        return true;
    }
    native.background = x11::BackgroundPicture::for_window(w, picture, *shared_pictures_);
    native.surface_holds_picture = false;
    return native.background != nullptr;
}

void SdlPlatform::set_window_icon(WindowHandle window, PixelView icon) {
    if (SDL_Window* w = sdl_window(window))
        SDL_SetWindowIcon(w, SurfaceOver(icon).surface);
}

void SdlPlatform::set_window_cursor(WindowHandle window, const PixelView* cursor,
                                    PixelPoint hotspot) {
    auto native = windows_.find(window);
    if (!cursor || native == windows_.end())
        return;
    // Drawn as large as the game, each of its pixels a block, with the
    // hotspot at the top-left of its own pixel's block: the blade's tip and
    // the fingertip still name the pixel a click lands on.
    const int n = cursor_scale_;
    const std::vector<std::uint32_t> pixels = enlarged(*cursor, n);
    const PixelView large{pixels.data(), cursor->width * n, cursor->height * n, cursor->width * n};
    // Without a pointer of its own (as under the dummy video driver) the
    // window shows the standard arrow; the game goes on.
    if (SDL_Cursor* made =
            SDL_CreateColorCursor(SurfaceOver(large).surface, hotspot.x * n, hotspot.y * n)) {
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
// game that hangs. Minimised together with its owner, it comes back with it,
// and an owner that takes the focus (and may rise over it) raises it again.
void SdlPlatform::keep_box_with_owner(WindowHandle window, Uint8 window_event) {
    auto native = windows_.find(window);
    if (native == windows_.end())
        return;
    if (window_event == SDL_WINDOWEVENT_SHOWN &&
        (native->second.owner || native->second.remapping)) {
        // A window manager may place a box, or a window mapped anew, where
        // it likes (herbstluftwm in a corner, dwm by its border): it goes
        // where the game put it, a box over its owner. Withdrawn on the
        // way, a box lost its states.
        if (native->second.remapping && native->second.owner)
            x11::ask_for_dialog_states(sdl_window(window));
        native->second.remapping = false;
        set_window_rect(window, native->second.rect);
    }
    if (native->second.remapping) // its own way back on top
        return;
    bool gone = window_event == SDL_WINDOWEVENT_MINIMIZED || window_event == SDL_WINDOWEVENT_HIDDEN;
    if (gone && native->second.owner && !x11::minimised(sdl_window(native->second.owner)) &&
        !(SDL_GetWindowFlags(sdl_window(native->second.owner)) & SDL_WINDOW_MINIMIZED)) {
        raise_window(window);
        return;
    }
    if (window_event != SDL_WINDOWEVENT_SHOWN && window_event != SDL_WINDOWEVENT_RESTORED &&
        window_event != SDL_WINDOWEVENT_FOCUS_GAINED)
        return;
    for (auto& [box, box_native] : windows_)
        if (box_native.owner == window && box != window)
            raise_window(box);
}

bool SdlPlatform::painted_by_the_server(WindowHandle window) {
    auto native = windows_.find(window);
    return native != windows_.end() && native->second.background && native->second.mapped;
}

void SdlPlatform::raise_if_asked_before_shown(WindowHandle window) {
    auto native = windows_.find(window);
    if (native != windows_.end() && native->second.raise_once_shown)
        raise_window(window); // on the screen now: nothing more is asked
}

std::uint64_t SdlPlatform::now_ms() {
    return SDL_GetTicks64();
}

std::optional<PlatformEvent> SdlPlatform::wait_event(std::optional<std::uint64_t> deadline_ms) {
    while (pending_.empty()) {
        // A signal that came before SDL could take its quit event.
        if (end_signalled()) {
            pending_.push_back({.type = PlatformEvent::Type::quit});
            break;
        }
        SDL_Event event;
        int got;
        // With nothing to do but wait, the shared memory is made ready for
        // the large pictures to come.
        if (shared_pictures_ && shared_pictures_->wants_readying()) {
            SDL_PumpEvents();
            if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
                shared_pictures_->ready();
        }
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
        if (superseded(event))
            continue;
        translate(event);
    }
    PlatformEvent next = pending_.front();
    pending_.pop_front();
    return next;
}

bool SdlPlatform::superseded(const SDL_Event& event) {
    // A motion with a later one over the same window right behind it counts
    // for nothing: only the latest place of the pointer matters.
    if (event.type != SDL_MOUSEMOTION)
        return false;
    SDL_Event next;
    return SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
           next.type == SDL_MOUSEMOTION && next.motion.windowID == event.motion.windowID;
}

void SdlPlatform::translate(const SDL_Event& e) {
    std::size_t first = pending_.size();
    translate_kind(e);
    for (std::size_t i = first; i < pending_.size(); ++i)
        pending_[i].time_ms = event_time(e.common.timestamp);
}

void SdlPlatform::translate_kind(const SDL_Event& e) {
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
            raise_if_asked_before_shown(e.window.windowID);
            [[fallthrough]];
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED: // an owner that takes the focus may rise
            keep_box_with_owner(e.window.windowID, e.window.event);
            return;
        case SDL_WINDOWEVENT_LEAVE:
            pending_.push_back({.type = Type::mouse_leave, .window = e.window.windowID});
            return;
        case SDL_WINDOWEVENT_MOVED:
            pending_.push_back({.type = Type::moved,
                                .window = e.window.windowID,
                                .point = {e.window.data1, e.window.data2}});
            return;
        case SDL_WINDOWEVENT_CLOSE:
            pending_.push_back({.type = Type::close_request, .window = e.window.windowID});
            return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (auto native = windows_.find(e.window.windowID); native != windows_.end())
                native->second.surface_holds_picture = false; // SDL makes a new one
            keep_fixed_size(e.window.windowID);
            pending_.push_back({.type = Type::expose, .window = e.window.windowID});
            return;
        case SDL_WINDOWEVENT_EXPOSED:
            // While the window's background is its latest picture, the
            // server has painted it before telling of the exposure.
            if (!painted_by_the_server(e.window.windowID))
                pending_.push_back({.type = Type::expose, .window = e.window.windowID});
            return;
        default:
            return;
        }
    case SDL_SYSWMEVENT:
        if (auto size = x11::resized_screen(*e.syswm.msg); size && size != changed_screen_size_) {
            changed_screen_size_ = size;
            pending_.push_back({.type = Type::screen_changed});
        }
        return;
    case SDL_TEXTINPUT:
        for (std::size_t at = 0; e.text.text[at];)
            pending_.push_back({.type = Type::key_ascii,
                                .window = e.text.windowID,
                                .key_ascii = key_ascii_of_text(e.text.text, at)});
        return;
    case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_TAB) {
            pending_.push_back({.type = Type::key_tab,
                                .window = e.key.windowID,
                                .shift = (e.key.keysym.mod & KMOD_SHIFT) != 0});
        } else if (auto code = key_ascii_of_key(e.key.keysym.sym, e.key.keysym.mod, key_text_)) {
            // Keys that give a character without typing text; everything
            // else (arrows, function keys, Shift alone) gives no key press.
            pending_.push_back(
                {.type = Type::key_ascii, .window = e.key.windowID, .key_ascii = *code});
        }
        return;
    default:
        return;
    }
}

std::unique_ptr<MusicPlayback> SdlPlatform::play_music_looping(const MidiSong& song) {
    if (!options_.sound)
        return std::make_unique<MusicPlayback>();
    if (!music_)
        music_ = std::make_unique<SdlMusicPlayer>(say_no_music);
    return music_->play_looping(song);
}

std::filesystem::path SdlPlatform::program_directory() {
    std::error_code unreadable;
    const std::filesystem::path program =
        std::filesystem::read_symlink("/proc/self/exe", unreadable);
    if (!unreadable && program.is_absolute())
        return program.parent_path();
    // Without /proc (a container or a chroot that has none), the place the
    // game was installed to; never the current directory, which is anyone's.
    return DL_INSTALLED_PROGRAM_DIR;
}

} // namespace dl::platform
