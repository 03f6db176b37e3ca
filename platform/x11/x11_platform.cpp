// SPDX-License-Identifier: MIT
#include "platform/x11/x11_platform.h"

#include "platform/no_music.h"
#include "platform/sdl/sdl_music.h"
#include "platform/speechd/speechd_speech.h"
#include "platform/x11/ending.h"
#include "platform/x11/x11_display.h"

#include <xcb/randr.h>
#include <xcb/render.h>
#include <xcb/xcb_cursor.h>
#include <xcb/xcb_renderutil.h>
// XKB's header names a field `explicit`, which C++ keeps for itself.
#define explicit explicit_components
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace dl::platform {

namespace {

// How long the game waits at most for the window manager to carry out a
// move before it asks the EWMH way or lets the move be, to carry out a raise
// before it puts the window on top itself (under one that refuses raises,
// dwm, a box is mapped anew), and to withdraw a box before it is mapped anew.
constexpr std::uint64_t move_patience_ms = 100, raise_patience_ms = 100,
                        withdraw_patience_ms = 200;

// The most events read off the connection before the first is handled: a
// flood is coalesced as it is read, and handled a batch at a time.
constexpr int events_read_at_once = 4096;

// ICCCM's window states (WM_STATE) and size-hint flags.
constexpr std::uint32_t withdrawn_state = 0, normal_state = 1, iconic_state = 3;
constexpr std::uint32_t us_position = 1, p_position = 4, p_min_size = 16, p_max_size = 32,
                        p_win_gravity = 512, static_gravity = 10;

// The atoms the game's windows use, asked for all at once at start-up.
constexpr const char* known_atoms[] = {
    "UTF8_STRING", "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_STATE", "WM_CHANGE_STATE",
    "_NET_WM_PING", "_NET_WM_NAME", "_NET_WM_ICON_NAME", "_NET_WM_ICON", "_NET_WM_PID",
    "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_UTILITY",
    "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_STATE", "_NET_WM_STATE_MODAL",
    "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_FULLSCREEN",
    "_NET_ACTIVE_WINDOW", "_NET_MOVERESIZE_WINDOW", "_NET_WM_MOVERESIZE", "_NET_SUPPORTED",
    "_NET_SUPPORTING_WM_CHECK", "_MOTIF_WM_HINTS", "RESOURCE_MANAGER",
};

// The title in Latin-1; a character beyond it becomes '?'.
std::string latin1_of(std::string_view utf8) {
    std::string latin1;
    for (std::size_t at = 0; at < utf8.size();) {
        auto byte = static_cast<unsigned char>(utf8[at++]);
        int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
        unsigned code = extra ? byte & (0x3F >> extra) : byte;
        for (int i = 0; i < extra && at < utf8.size(); ++i)
            code = code << 6 | (static_cast<unsigned char>(utf8[at++]) & 0x3F);
        latin1 += code <= 0xFF ? char(code) : '?';
    }
    return latin1;
}

// Whether the 16 bits of a reply's sequence come at or after `request`'s.
bool at_or_after(std::uint16_t sequence, std::uint16_t request) {
    return std::uint16_t(sequence - request) < 0x8000;
}

template <typename Reply> struct Freed {
    Reply* reply;
    explicit Freed(Reply* r) : reply(r) {}
    ~Freed() { std::free(reply); }
    Freed(const Freed&) = delete;
    Freed& operator=(const Freed&) = delete;
    Reply* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

// The visual the game's windows get: the screen's own where it is true
// colour, else the deepest true-colour one (a display whose default is an
// 8-bit palette).
std::pair<const xcb_visualtype_t*, std::uint8_t> window_visual(const xcb_screen_t& screen) {
    const xcb_visualtype_t* chosen = nullptr;
    std::uint8_t chosen_depth = 0;
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem;
         xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals)) {
            const xcb_visualtype_t* visual = visuals.data;
            if (visual->visual_id == screen.root_visual &&
                visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR)
                return {visual, depths.data->depth};
            if (visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR && depths.data->depth <= 32 &&
                depths.data->depth > chosen_depth && depths.data->depth != 32) {
                chosen = visual;
                chosen_depth = depths.data->depth;
            }
        }
    }
    return {chosen, chosen_depth};
}

} // namespace

X11Platform::X11Platform(const SettledProcess& /*settled*/, X11PlatformOptions options)
    : options_(options) {
    open_display();
    read_resources();
    read_screens();
    choose_scale();
}

X11Platform::~X11Platform() {
    // The music first (its device and thread), then the windows, then the
    // connection.
    music_.reset();
    for (xcb_generic_event_t* event : arrived_)
        std::free(event);
    arrived_.clear();
    for (auto& [handle, native] : windows_) {
        if (native.cursor)
            xcb_free_cursor(connection_, native.cursor);
        if (native.picture)
            xcb_free_pixmap(connection_, native.picture);
        xcb_destroy_window(connection_, native.window);
    }
    windows_.clear();
    shared_.reset();
    keys_.reset();
    if (cursor_context_)
        xcb_cursor_context_free(cursor_context_);
    xkb_context_unref(xkb_);
    xcb_disconnect(connection_);
}

void X11Platform::open_display() {
    display_name_ = x11::display_name();
    int screen_number = 0;
    connection_ = x11::connect_to_display(screen_number);
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    auto screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screen_number && screens.rem; ++i)
        xcb_screen_next(&screens);
    screen_info_ = screens.data;

    // Every request of the start-up goes out before the first answer is
    // waited for.
    std::vector<xcb_intern_atom_cookie_t> atom_cookies;
    for (const char* name : known_atoms)
        atom_cookies.push_back(xcb_intern_atom(connection_, 0, std::uint16_t(std::strlen(name)), name));
    xcb_prefetch_extension_data(connection_, &xcb_randr_id);
    xcb_prefetch_extension_data(connection_, &xcb_shm_id);
    xcb_prefetch_maximum_request_length(connection_);
    for (std::size_t i = 0; i < atom_cookies.size(); ++i) {
        Freed reply(xcb_intern_atom_reply(connection_, atom_cookies[i], nullptr));
        atoms_[known_atoms[i]] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    throw_if_gone();

    auto [visual, depth] = window_visual(*screen_info_);
    if (!visual)
        throw PlatformError("cannot open a window: the X display " + display_name_ +
                            " has no true-colour visual");
    visual_ = visual->visual_id;
    depth_ = depth;
    layout_ = x11::layout_of(setup, *visual, depth);
    if (!layout_)
        throw PlatformError("cannot draw a window: the X display " + display_name_ +
                            " has no image format for its depth " + std::to_string(depth));
    writer_ = std::make_unique<x11::PixelWriter>(*layout_);
    colormap_ = screen_info_->default_colormap;
    if (visual_ != screen_info_->root_visual) {
        colormap_ = xcb_generate_id(connection_);
        xcb_create_colormap(connection_, XCB_COLORMAP_ALLOC_NONE, colormap_, screen_info_->root,
                            visual_);
    }
    shared_ = std::make_unique<x11::SharedPictures>(connection_, *layout_, screen_info_->root);

    // The screen's changes: its size, and its monitors.
    if (const auto* randr = xcb_get_extension_data(connection_, &xcb_randr_id); randr && randr->present) {
        randr_first_event_ = randr->first_event;
        Freed version(xcb_randr_query_version_reply(
            connection_, xcb_randr_query_version(connection_, 1, 5), nullptr));
        randr_monitors_ = version && (version->major_version > 1 || version->minor_version >= 5);
        xcb_randr_select_input(connection_, screen_info_->root,
                               XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE |
                                   XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                   XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
    }
    watch_the_keyboard();
}

void X11Platform::watch_the_keyboard() {
    std::uint16_t major = 0, minor = 0;
    std::uint8_t base_error = 0;
    if (!xkb_x11_setup_xkb_extension(connection_, XKB_X11_MIN_MAJOR_XKB_VERSION,
                                     XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, &major, &minor,
                                     &xkb_first_event_, &base_error))
        throw PlatformError("cannot read keys: the X display " + display_name_ +
                            " has no keyboard extension");
    xkb_ = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    keys_ = std::make_unique<KeyTranslator>(xkb_);
    keyboard_ = xkb_x11_get_core_keyboard_device_id(connection_);
    // Told when the keymap changes (setxkbmap, or xdotool lending a key
    // for a character the layout lacks).
    constexpr std::uint16_t map_parts =
        XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
        XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS |
        XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS |
        XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    xcb_xkb_select_events_aux(connection_, std::uint16_t(keyboard_),
                              XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY |
                                  XCB_XKB_EVENT_TYPE_MAP_NOTIFY,
                              0, 0, map_parts, map_parts, &details);
}

// The keymap is read from the server at the first key pressed after the
// start or a change of it, not before the first window.
void X11Platform::load_keymap() {
    keymap_current_ = true;
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(xkb_, connection_, keyboard_,
                                                        XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap) {
        keys_->use_keymap(keymap);
        xkb_keymap_unref(keymap);
    }
}

void X11Platform::read_screens() {
    Freed root(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, screen_info_->root),
                                      nullptr));
    desktop_ = {0, 0, root ? root->width : screen_info_->width_in_pixels,
                root ? root->height : screen_info_->height_in_pixels};
    screen_ = desktop_;
    if (!randr_monitors_)
        return;
    Freed monitors(xcb_randr_get_monitors_reply(
        connection_, xcb_randr_get_monitors(connection_, screen_info_->root, 1), nullptr));
    if (!monitors)
        return;
    // The primary monitor, or the first where none is.
    bool found = false;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.reply); it.rem;
         xcb_randr_monitor_info_next(&it)) {
        const PixelRect rect{it.data->x, it.data->y, it.data->width, it.data->height};
        if (rect.width <= 0 || rect.height <= 0)
            continue;
        if (!found || it.data->primary)
            screen_ = rect;
        found = true;
        if (it.data->primary)
            break;
    }
    // Within the desktop: a monitor said to reach beyond it shows nothing
    // there.
    const int right = std::min(screen_.x + screen_.width, desktop_.x + desktop_.width);
    const int bottom = std::min(screen_.y + screen_.height, desktop_.y + desktop_.height);
    screen_.width = std::max(1, right - screen_.x);
    screen_.height = std::max(1, bottom - screen_.y);
}

void X11Platform::read_resources() {
    // The desktop's settings for every program: the resources xrdb put on
    // the root window (never a file of the user's).
    Freed property(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, screen_info_->root, atoms_["RESOURCE_MANAGER"],
                         XCB_ATOM_STRING, 0, 1 << 16),
        nullptr));
    if (property)
        resources_.assign(static_cast<const char*>(xcb_get_property_value(property.reply)),
                          std::size_t(xcb_get_property_value_length(property.reply)));
}

void X11Platform::choose_scale() {
    // The same choice at start-up and on every new screen: the player's
    // --scale stays whatever the screen, the game's own follows it.
    const char* gdk_scale = std::getenv("GDK_SCALE");
    pixel_scale_ = choose_pixel_scale(
        {.asked = options_.scale,
         .gdk_scale = gdk_scale ? std::optional<std::string_view>(gdk_scale) : std::nullopt,
         .xft_dpi = xft_dpi_in(resources_),
         .screen = {screen_.width, screen_.height}});
    // The game's cursors are 32 x 32 pixels.
    const std::uint16_t wanted = std::uint16_t(32 * pixel_scale_);
    Freed best(xcb_query_best_size_reply(
        connection_,
        xcb_query_best_size(connection_, XCB_QUERY_SHAPE_OF_LARGEST_CURSOR, screen_info_->root,
                            wanted, wanted),
        nullptr));
    cursor_scale_ = pixel_scale_;
    while (best && cursor_scale_ > 1 &&
           (32 * cursor_scale_ > best->width || 32 * cursor_scale_ > best->height))
        --cursor_scale_;
}

xcb_atom_t X11Platform::atom(const char* name) {
    auto known = atoms_.find(name);
    if (known != atoms_.end())
        return known->second;
    Freed reply(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, std::uint16_t(std::strlen(name)), name),
        nullptr));
    return atoms_[name] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

X11Platform::Native* X11Platform::native(WindowHandle window) {
    auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : &found->second;
}

void X11Platform::send_to_root(xcb_window_t window, xcb_atom_t type, std::uint32_t d0,
                               std::uint32_t d1, std::uint32_t d2, std::uint32_t d3,
                               std::uint32_t d4) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    message.data.data32[0] = d0;
    message.data.data32[1] = d1;
    message.data.data32[2] = d2;
    message.data.data32[3] = d3;
    message.data.data32[4] = d4;
    xcb_send_event(connection_, 0, screen_info_->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}

// A window manager is whoever redirects the root window's map requests.
bool X11Platform::window_manager_runs() {
    Freed root(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, screen_info_->root), nullptr));
    return root && (root->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
}

// Whether the window manager that runs now says it moves a window for its
// client (EWMH's check window, named by the root and naming itself, shows
// that the list it supports is its own, not one left by another).
bool X11Platform::window_manager_moves_windows() {
    if (!window_manager_runs())
        return false;
    const auto window_named_by = [&](xcb_window_t window) -> xcb_window_t {
        Freed named(xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, atom("_NET_SUPPORTING_WM_CHECK"),
                             XCB_ATOM_WINDOW, 0, 1),
            nullptr));
        if (!named || xcb_get_property_value_length(named.reply) < 4)
            return XCB_WINDOW_NONE;
        return *static_cast<const xcb_window_t*>(xcb_get_property_value(named.reply));
    };
    const xcb_window_t check = window_named_by(screen_info_->root);
    if (check == XCB_WINDOW_NONE || window_named_by(check) != check)
        return false;
    Freed supported(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, screen_info_->root, atom("_NET_SUPPORTED"),
                         XCB_ATOM_ATOM, 0, 4096),
        nullptr));
    if (!supported)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.reply));
    const auto count = std::size_t(xcb_get_property_value_length(supported.reply)) / 4;
    return std::find(atoms, atoms + count, atom("_NET_WM_MOVERESIZE")) != atoms + count;
}

void X11Platform::set_property(xcb_window_t window, const char* name, xcb_atom_t type,
                               int format, const void* data, std::size_t items) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom(name), type,
                        std::uint8_t(format), std::uint32_t(items), data);
}

void X11Platform::set_atoms(xcb_window_t window, const char* name,
                            const std::vector<xcb_atom_t>& atoms) {
    set_property(window, name, XCB_ATOM_ATOM, 32, atoms.data(), atoms.size());
}

// A window of fixed size, placed by its own first pixel (static gravity),
// wherever a window manager's frame round it goes.
void X11Platform::write_size_hints(const Native& native, PixelRect outer) {
    std::uint32_t hints[18]{};
    hints[0] = us_position | p_position | p_min_size | p_max_size | p_win_gravity;
    hints[1] = std::uint32_t(outer.x);
    hints[2] = std::uint32_t(outer.y);
    hints[3] = hints[5] = hints[7] = std::uint32_t(outer.width);
    hints[4] = hints[6] = hints[8] = std::uint32_t(outer.height);
    hints[17] = static_gravity;
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, native.window, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
}

void X11Platform::write_states(const Native& native) {
    std::vector<xcb_atom_t> states;
    if (native.owner)
        states.push_back(atom("_NET_WM_STATE_MODAL"));
    if (native.owner || native.skips_taskbar)
        for (const char* state : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
            states.push_back(atom(state));
    if (native.full_screen)
        states.push_back(atom("_NET_WM_STATE_FULLSCREEN"));
    set_atoms(native.window, "_NET_WM_STATE", states);
}

WindowHandle X11Platform::create_window(const NativeWindowRequest& request) {
    throw_if_gone();
    Native native;
    native.window = xcb_generate_id(connection_);
    native.frame = request.frame;
    native.rect = request.outer;
    native.place = {request.outer.x, request.outer.y};
    native.size = {request.outer.width, request.outer.height};
    native.skips_taskbar = !request.in_taskbar;
    const PixelRect outer = request.outer;
    const std::uint32_t events =
        XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
        XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW |
        XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
        XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_EXPOSURE;
    // Black where a window manager makes the window larger than its picture.
    const std::uint32_t values[] = {0, 0, events, colormap_};
    xcb_create_window(connection_, depth_, native.window, screen_info_->root,
                      std::int16_t(outer.x), std::int16_t(outer.y),
                      std::uint16_t(std::max(1, outer.width)),
                      std::uint16_t(std::max(1, outer.height)), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, visual_,
                      XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK |
                          XCB_CW_COLORMAP,
                      values);
    // The title in both forms a taskbar may read: the legacy ones in
    // Latin-1 as X expects, the EWMH ones in UTF-8; and the class that the
    // desktop entry names.
    const std::string latin1 = latin1_of(request.title);
    for (xcb_atom_t name : {XCB_ATOM_WM_NAME, XCB_ATOM_WM_ICON_NAME})
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, native.window, name,
                            XCB_ATOM_STRING, 8, std::uint32_t(latin1.size()), latin1.data());
    for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"})
        set_property(native.window, name, atom("UTF8_STRING"), 8, request.title.data(),
                     request.title.size());
    static constexpr char window_class[] = "driftlantern\0driftlantern";
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, native.window, XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, sizeof window_class, window_class);
    const std::uint32_t pid = std::uint32_t(getpid());
    set_property(native.window, "_NET_WM_PID", XCB_ATOM_CARDINAL, 32, &pid, 1);
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0)
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, native.window,
                            XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8,
                            std::uint32_t(std::strlen(host)), host);
    const xcb_atom_t protocols[] = {atom("WM_DELETE_WINDOW"), atom("_NET_WM_PING")};
    set_property(native.window, "WM_PROTOCOLS", XCB_ATOM_ATOM, 32, protocols, 2);
    // Takes the keys when given them, and starts out shown.
    const std::uint32_t wm_hints[9] = {1 | 2, 1, normal_state, 0, 0, 0, 0, 0, 0};
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, native.window, XCB_ATOM_WM_HINTS,
                        XCB_ATOM_WM_HINTS, 32, 9, wm_hints);
    // No decorations of the window manager's: flags, functions, decorations.
    const std::uint32_t motif[5] = {1u << 1, 0, 0, 0, 0};
    set_property(native.window, "_MOTIF_WM_HINTS", atom("_MOTIF_WM_HINTS"), 32, motif, 5);
    write_size_hints(native, outer);

    const char* type = "_NET_WM_WINDOW_TYPE_NORMAL";
    if (request.utility)
        type = "_NET_WM_WINDOW_TYPE_UTILITY";
    if (request.modal_box) {
        // A box belongs to the window whose handler opened it.
        type = "_NET_WM_WINDOW_TYPE_DIALOG";
        native.owner = request.owner;
        native.focus_back = focused_ && this->native(focused_) ? focused_ : request.owner;
        if (Native* owner = this->native(request.owner))
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, native.window,
                                XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                                &owner->window);
    }
    set_atoms(native.window, "_NET_WM_WINDOW_TYPE", {atom(type)});
    native.full_screen = outer == screen_;
    write_states(native);
    const WindowHandle handle = native.window;
    windows_[handle] = std::move(native);
    return handle;
}

void X11Platform::destroy_window(WindowHandle window) {
    Native* gone = native(window);
    if (!gone)
        return;
    const WindowHandle focus_back = gone->focus_back;
    if (gone->cursor)
        xcb_free_cursor(connection_, gone->cursor);
    if (gone->picture)
        xcb_free_pixmap(connection_, gone->picture);
    xcb_destroy_window(connection_, gone->window);
    windows_.erase(window);
    if (focused_ == window)
        focused_ = 0;
    xcb_flush(connection_);
    // Without a window manager nobody else gives the keys back.
    if (focus_back && native(focus_back))
        raise_window(focus_back);
}

void X11Platform::map_and_raise(Native& native) {
    // Mapping an iconic window is how a client asks for it back.
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(connection_, native.window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_map_window(connection_, native.window);
}

void X11Platform::set_window_visible(WindowHandle window, bool visible) {
    Native* n = native(window);
    if (!n)
        return;
    n->mapped = visible;
    if (visible) {
        map_and_raise(*n);
    } else {
        // Withdrawn the ICCCM way: the window manager hears of it even where
        // it had not yet mapped the window.
        xcb_unmap_window(connection_, n->window);
        xcb_unmap_notify_event_t unmap{};
        unmap.response_type = XCB_UNMAP_NOTIFY;
        unmap.event = screen_info_->root;
        unmap.window = n->window;
        xcb_send_event(connection_, 0, screen_info_->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&unmap));
        n->viewable = false;
    }
    xcb_flush(connection_);
}

void X11Platform::set_full_screen(Native& native, bool full_screen) {
    if (native.full_screen == full_screen)
        return;
    native.full_screen = full_screen;
    if (native.viewable && window_manager_runs()) {
        // Once mapped, the state is the window manager's: it is asked.
        send_to_root(native.window, atom("_NET_WM_STATE"), full_screen ? 1 : 0,
                     atom("_NET_WM_STATE_FULLSCREEN"), 0, 1);
    } else {
        write_states(native); // read by the window manager when it maps the window
    }
}

void X11Platform::request_place(Native& native, PixelPoint wanted) {
    const std::int32_t values[] = {wanted.x - native.placed_off_by.x,
                                   wanted.y - native.placed_off_by.y};
    const xcb_void_cookie_t cookie = xcb_configure_window(
        connection_, native.window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    native.move->sequence = std::uint16_t(cookie.sequence);
    native.move->deadline_ms = now_ms() + move_patience_ms;
}

void X11Platform::set_window_rect(WindowHandle window, PixelRect outer) {
    Native* n = native(window);
    if (!n)
        return;
    const bool resized = outer.width != n->rect.width || outer.height != n->rect.height;
    n->rect = outer;
    n->size_asked_again = false;
    if (resized) {
        // The fixed size first: a window manager refuses any other.
        write_size_hints(*n, outer);
        const std::uint32_t size[] = {std::uint32_t(outer.width), std::uint32_t(outer.height)};
        xcb_configure_window(connection_, n->window,
                             XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    }
    // A window as large as the screen lies over the desktop's panels too.
    set_full_screen(*n, outer == screen_);
    const PixelPoint wanted{outer.x, outer.y};
    if (n->move) {
        n->next_place = wanted;
    } else if (wanted != n->place) {
        start_move(*n, wanted);
    }
    xcb_flush(connection_);
}

void X11Platform::start_move(Native& native, PixelPoint wanted) {
    native.next_place.reset();
    native.move = Move{.wanted = wanted, .before = native.place, .allowance_before = native.placed_off_by};
    request_place(native, wanted);
}

// The move on its way is answered (or given up on): the place asked for
// meanwhile, if any, is asked for now.
void X11Platform::finish_move(Native& native) {
    native.move.reset();
    if (native.next_place && *native.next_place != native.place) {
        start_move(native, *native.next_place);
        xcb_flush(connection_);
    }
    native.next_place.reset();
}

// Asks the window manager to move the window's top-left pixel, for one that
// leaves a client's own move requests alone (spectrwm).
void X11Platform::ask_to_move(Native& native) {
    // Static gravity: the place is the window's own, not that of a frame
    // round it; x and y given; from an application.
    constexpr std::uint32_t x_and_y = 3u << 8, from_application = 1u << 12;
    send_to_root(native.window, atom("_NET_MOVERESIZE_WINDOW"),
                 static_gravity | x_and_y | from_application, std::uint32_t(native.move->wanted.x),
                 std::uint32_t(native.move->wanted.y));
    native.move->deadline_ms = now_ms() + move_patience_ms;
}

bool X11Platform::hand_over_title_bar_drag(WindowHandle window) {
    const Native* n = native(window);
    if (!n || !press_ || press_->window != n->window || !window_manager_moves_windows())
        return false;
    // Only while the button is still down: a window manager handed a move
    // after the release would carry the window on with no button held.
    Freed pointer(xcb_query_pointer_reply(connection_,
                                          xcb_query_pointer(connection_, screen_info_->root),
                                          nullptr));
    if (!pointer || !(pointer->mask & (XCB_BUTTON_MASK_1 << (press_->button - 1))))
        return false;
    // The press's own grab first, so that the window manager can take the
    // pointer; then the move, from where the press was.
    constexpr std::uint32_t move = 8, from_application = 1;
    xcb_ungrab_pointer(connection_, XCB_CURRENT_TIME);
    send_to_root(n->window, atom("_NET_WM_MOVERESIZE"), std::uint32_t(press_->root.x),
                 std::uint32_t(press_->root.y), move, press_->button, from_application);
    xcb_flush(connection_);
    return true;
}

void X11Platform::activate(Native& native) {
    if (window_manager_runs()) {
        send_to_root(native.window, atom("_NET_ACTIVE_WINDOW"), 1, XCB_CURRENT_TIME,
                     focused_ ? focused_ : 0);
    } else if (native.viewable) {
        // A focus request for a window not yet viewable is a protocol error.
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, native.window,
                            XCB_CURRENT_TIME);
    }
}

void X11Platform::raise_window(WindowHandle window) {
    Native* n = native(window);
    if (!n)
        return;
    // A window manager stacks a window anew when it shows it, and may put it
    // under the focused one (metacity does so with a new tool window, such
    // as the inventory): for a window not yet on the screen the raise is
    // asked again once it is.
    n->raise_once_shown = !n->viewable;
    map_and_raise(*n);
    activate(*n);
    // Some window managers (dwm, herbstluftwm) refuse both and leave the
    // window under another of the game's that rose over it: it is put on
    // top by other means, once each time, if it still lies under one when
    // the window manager has had its moment.
    if (!n->remapping && n->viewable)
        n->cover_check_ms = now_ms() + raise_patience_ms;
    xcb_flush(connection_);
}

xcb_window_t X11Platform::top_level_of(xcb_window_t window) {
    xcb_window_t at = window;
    for (;;) {
        Freed tree(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, at), nullptr));
        if (!tree || !tree->parent || tree->parent == tree->root)
            return at;
        at = tree->parent;
    }
}

bool X11Platform::covered_by_another(const Native& box) {
    Freed tree(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, screen_info_->root),
                                    nullptr));
    if (!tree)
        return false;
    const xcb_window_t* children = xcb_query_tree_children(tree.reply);
    const int count = xcb_query_tree_children_length(tree.reply);
    const auto stacked_at = [&](xcb_window_t top) {
        for (int i = 0; i < count; ++i)
            if (children[i] == top)
                return i;
        return -1;
    };
    const int box_at = stacked_at(top_level_of(box.window));
    for (const auto& [handle, other] : windows_)
        if (other.window != box.window && other.viewable &&
            stacked_at(top_level_of(other.window)) > box_at && box_at >= 0)
            return true;
    return false;
}

// The window manager is told the box was withdrawn, and says so (its
// WM_STATE goes) before the box is mapped anew; mapped sooner, the map can
// come before the withdrawal and leave the box unmapped. Every window
// manager stacks a window it maps on top.
void X11Platform::remap_on_top(Native& box) {
    box.remapping = true;
    set_window_visible(box.window, false);
    box.mapped = true;
    box.withdraw_deadline_ms = now_ms() + withdraw_patience_ms;
}

void X11Platform::upload(xcb_drawable_t to, PixelView picture, PixelRect part) {
    if (part.width <= 0 || part.height <= 0)
        return;
    if (!gc_) {
        gc_ = xcb_generate_id(connection_);
        xcb_create_gc(connection_, gc_, to, 0, nullptr);
    }
    if (shared_->put(to, gc_, picture, part))
        return;
    // Over the socket, a band of rows a request: XCB has written each out
    // by the time it returns, so one small band of memory serves them all,
    // and rows of the game's own layout lying one after another go
    // straight from the picture.
    constexpr std::size_t band_bytes = 256 * 1024;
    const int row_bytes = layout_->row_bytes(part.width);
    const bool straight = layout_->is_the_games_own() && part.width == picture.pitch;
    const std::size_t largest = std::size_t(xcb_get_maximum_request_length(connection_)) * 4 - 64;
    const int rows_at_once = std::max(
        1, int(std::min<std::size_t>(std::min(largest, band_bytes) / std::size_t(row_bytes),
                                     std::size_t(part.height))));
    if (!straight)
        scratch_.resize(std::size_t(row_bytes) * std::size_t(rows_at_once));
    for (int y = 0; y < part.height; y += rows_at_once) {
        const int rows = std::min(rows_at_once, part.height - y);
        const std::uint8_t* data;
        if (straight) {
            data = reinterpret_cast<const std::uint8_t*>(
                picture.pixels + std::ptrdiff_t(part.y + y) * picture.pitch + part.x);
        } else {
            writer_->write(picture, {part.x, part.y + y, part.width, rows}, scratch_.data());
            data = scratch_.data();
        }
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, to, gc_,
                      std::uint16_t(part.width), std::uint16_t(rows), std::int16_t(part.x),
                      std::int16_t(part.y + y), 0, layout_->depth,
                      std::uint32_t(row_bytes) * std::uint32_t(rows), data);
    }
}

// As large as its picture, a window has the picture as its background: the
// server paints it the moment the window is mapped (the first frame the
// player sees is the finished one, not black nor what lay beneath, with no
// Expose and no redraw) and at every exposure after. Made larger by a window
// manager, the window would show the background tiled: it is black then,
// the picture copied once to its top-left at each exposure.
void X11Platform::show_picture(Native& n) {
    const bool as_background = n.picture && n.size == n.picture_size;
    if (as_background) {
        xcb_change_window_attributes(connection_, n.window, XCB_CW_BACK_PIXMAP, &n.picture);
    } else {
        const std::uint32_t black = 0;
        xcb_change_window_attributes(connection_, n.window, XCB_CW_BACK_PIXEL, &black);
    }
    // A window already mapped shows it now.
    xcb_clear_area(connection_, 0, n.window, 0, 0, 0, 0);
    copy_picture(n, {0, 0, n.picture_size.width, n.picture_size.height});
}

void X11Platform::copy_picture(Native& n, PixelRect part) {
    if (!n.picture || n.size == n.picture_size || part.width <= 0 || part.height <= 0)
        return;
    if (!gc_) {
        gc_ = xcb_generate_id(connection_);
        xcb_create_gc(connection_, gc_, n.window, 0, nullptr);
    }
    xcb_copy_area(connection_, n.picture, n.window, gc_, std::int16_t(part.x),
                  std::int16_t(part.y), std::int16_t(part.x), std::int16_t(part.y),
                  std::uint16_t(part.width), std::uint16_t(part.height));
}

void X11Platform::present(WindowHandle window, PixelView picture, PixelRect changed) {
    Native* n = native(window);
    if (!n || picture.width <= 0 || picture.height <= 0)
        return;
    const PixelSize size{picture.width, picture.height};
    shared_->expect(size);
    if (n->picture_size != size) {
        // A new size, a new pixmap; one the server refuses (short of
        // memory) leaves the picture drawn straight into the window, and
        // drawn again at each exposure.
        if (n->picture)
            xcb_free_pixmap(connection_, n->picture);
        n->picture = xcb_generate_id(connection_);
        if (xcb_generic_error_t* refused = xcb_request_check(
                connection_, xcb_create_pixmap_checked(connection_, depth_, n->picture, n->window,
                                                       std::uint16_t(size.width),
                                                       std::uint16_t(size.height)))) {
            std::free(refused);
            n->picture = 0;
        }
        n->picture_size = size;
        if (n->picture) {
            // Filled before it is shown: the window never shows a pixmap
            // not yet drawn.
            upload(n->picture, picture, {0, 0, size.width, size.height});
            show_picture(*n);
            xcb_flush(connection_);
            return;
        }
        show_picture(*n);
        changed = {0, 0, size.width, size.height};
    }
    changed.width = std::min(changed.width, size.width - changed.x);
    changed.height = std::min(changed.height, size.height - changed.y);
    if (changed.width <= 0 || changed.height <= 0)
        return;
    if (!n->picture) {
        upload(n->window, picture, changed);
    } else {
        upload(n->picture, picture, changed);
        if (n->size == n->picture_size)
            xcb_clear_area(connection_, 0, n->window, std::int16_t(changed.x),
                           std::int16_t(changed.y), std::uint16_t(changed.width),
                           std::uint16_t(changed.height));
        else
            copy_picture(*n, changed);
    }
    xcb_flush(connection_);
}

void X11Platform::set_window_icon(WindowHandle window, PixelView icon) {
    Native* n = native(window);
    if (!n || icon.width <= 0 || icon.height <= 0)
        return;
    std::vector<std::uint32_t> data{std::uint32_t(icon.width), std::uint32_t(icon.height)};
    for (int y = 0; y < icon.height; ++y)
        data.insert(data.end(), icon.pixels + std::ptrdiff_t(y) * icon.pitch,
                    icon.pixels + std::ptrdiff_t(y) * icon.pitch + icon.width);
    set_property(n->window, "_NET_WM_ICON", XCB_ATOM_CARDINAL, 32, data.data(), data.size());
    xcb_flush(connection_);
}

xcb_cursor_t X11Platform::arrow() {
    // The desktop theme's arrow, loaded the first time a window shows it;
    // the root window's own pointer on a bare X server is the X-shaped one.
    // Where the theme's files are not all regular files, the X server's own
    // arrow of its cursor font.
    if (arrow_loaded_)
        return arrow_;
    arrow_loaded_ = true;
    if (x11::cursor_theme_is_safe_to_read(resources_)) {
        if (xcb_cursor_context_new(connection_, const_cast<xcb_screen_t*>(screen_info_),
                                   &cursor_context_) >= 0)
            arrow_ = xcb_cursor_load_cursor(cursor_context_, "left_ptr");
        return arrow_;
    }
    constexpr std::uint16_t left_ptr = 68; // and its mask, the glyph after it
    const xcb_font_t font = xcb_generate_id(connection_);
    xcb_open_font(connection_, font, 6, "cursor");
    arrow_ = xcb_generate_id(connection_);
    xcb_create_glyph_cursor(connection_, arrow_, font, font, left_ptr, left_ptr + 1, 0, 0, 0,
                            0xFFFF, 0xFFFF, 0xFFFF);
    xcb_close_font(connection_, font);
    return arrow_;
}

void X11Platform::set_window_cursor(WindowHandle window, const PixelView* cursor,
                                    PixelPoint hotspot) {
    Native* n = native(window);
    if (!cursor || !n)
        return;
    // Drawn as large as the game, each of its pixels a block, with the
    // hotspot at the top-left of its own pixel's block: the blade's tip and
    // the fingertip still name the pixel a click lands on. X's cursors take
    // their colours with the alpha multiplied in.
    const int scale = cursor_scale_;
    std::vector<std::uint32_t> pixels = enlarged(*cursor, scale);
    for (std::uint32_t& pixel : pixels) {
        const std::uint32_t alpha = pixel >> 24;
        const auto channel = [&](int shift) { return ((pixel >> shift & 0xFF) * alpha / 255) << shift; };
        pixel = alpha << 24 | channel(16) | channel(8) | channel(0);
    }
    const int width = cursor->width * scale, height = cursor->height * scale;
    const xcb_render_pictforminfo_t* argb = xcb_render_util_find_standard_format(
        xcb_render_util_query_formats(connection_), XCB_PICT_STANDARD_ARGB_32);
    if (!argb)
        return; // the window shows the standard arrow; the game goes on
    const xcb_pixmap_t pixmap = xcb_generate_id(connection_);
    xcb_create_pixmap(connection_, 32, pixmap, screen_info_->root, std::uint16_t(width),
                      std::uint16_t(height));
    const xcb_gcontext_t gc = xcb_generate_id(connection_);
    xcb_create_gc(connection_, gc, pixmap, 0, nullptr);
    xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, std::uint16_t(width),
                  std::uint16_t(height), 0, 0, 0, 32, std::uint32_t(pixels.size() * 4),
                  reinterpret_cast<const std::uint8_t*>(pixels.data()));
    const xcb_render_picture_t picture = xcb_generate_id(connection_);
    xcb_render_create_picture(connection_, picture, pixmap, argb->id, 0, nullptr);
    const xcb_cursor_t made = xcb_generate_id(connection_);
    xcb_render_create_cursor(connection_, made, picture, std::uint16_t(hotspot.x * scale),
                             std::uint16_t(hotspot.y * scale));
    xcb_render_free_picture(connection_, picture);
    xcb_free_gc(connection_, gc);
    xcb_free_pixmap(connection_, pixmap);
    if (n->cursor)
        xcb_free_cursor(connection_, n->cursor);
    n->cursor = made;
    n->showing_own_cursor = false;
    xcb_flush(connection_);
}

void X11Platform::show_cursor_at(Native& native, PixelPoint point) {
    PixelSize outer{native.rect.width, native.rect.height};
    const bool own = native.cursor && in_client_area(outer, native.frame, point);
    if (own == native.showing_own_cursor && (own || arrow_loaded_))
        return;
    const xcb_cursor_t wanted = own ? native.cursor : arrow();
    native.showing_own_cursor = own;
    xcb_change_window_attributes(connection_, native.window, XCB_CW_CURSOR, &wanted);
    xcb_flush(connection_);
}

PixelPoint X11Platform::pointer_on_screen() {
    // Where the latest event of the pointer put it: a drag follows the
    // events as they come, however late the game reads them.
    if (pointer_)
        return *pointer_;
    Freed pointer(xcb_query_pointer_reply(connection_,
                                          xcb_query_pointer(connection_, screen_info_->root),
                                          nullptr));
    return pointer ? PixelPoint{pointer->root_x, pointer->root_y} : PixelPoint{};
}

std::uint64_t X11Platform::now_ms() {
    return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count());
}

void X11Platform::throw_if_gone() {
    if (xcb_connection_has_error(connection_))
        throw PlatformError("the X display " + display_name_ + " went away");
}

void X11Platform::push(PlatformEvent event) {
    event.time_ms = now_ms();
    pending_.push_back(event);
}

namespace {
std::uint8_t kind(const xcb_generic_event_t* event) {
    return event->response_type & 0x7F;
}

// Whether a queued event may be passed over by a later motion or move of a
// window: it tells nothing the game would act on differently.
bool passes_for_nothing(const xcb_generic_event_t* event) {
    return kind(event) == XCB_MOTION_NOTIFY || kind(event) == XCB_CONFIGURE_NOTIFY;
}
} // namespace

// A motion over a window with a later one right behind it counts for
// nothing: only the pointer's latest place matters. So with a window's
// latest size and place. Between them, a drag's motions and the moves they
// cause coalesce too, however many come.
void X11Platform::queue(xcb_generic_event_t* event) {
    const auto same_stream = [&](const xcb_generic_event_t* queued) {
        if (kind(queued) != kind(event))
            return false;
        if (kind(event) == XCB_MOTION_NOTIFY) {
            const auto* a = reinterpret_cast<const xcb_motion_notify_event_t*>(queued);
            const auto* b = reinterpret_cast<const xcb_motion_notify_event_t*>(event);
            return a->event == b->event && a->state == b->state && a->same_screen == b->same_screen;
        }
        const auto* a = reinterpret_cast<const xcb_configure_notify_event_t*>(queued);
        const auto* b = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        return a->window == b->window && a->event == b->event;
    };
    if (passes_for_nothing(event)) {
        constexpr std::size_t looked_back = 4;
        for (std::size_t back = 0; back < std::min(looked_back, arrived_.size()); ++back) {
            auto at = arrived_.end() - 1 - std::ptrdiff_t(back);
            if (!passes_for_nothing(*at))
                break;
            if (same_stream(*at)) {
                std::free(*at);
                arrived_.erase(at);
                break;
            }
        }
    }
    arrived_.push_back(event);
}

void X11Platform::read_events() {
    for (int read = 0; read < events_read_at_once; ++read) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection_);
        if (!event)
            return;
        queue(event);
    }
}

std::optional<std::uint64_t> X11Platform::next_work_ms() const {
    std::optional<std::uint64_t> next;
    const auto consider = [&](std::optional<std::uint64_t> at) {
        if (at && (!next || *at < *next))
            next = at;
    };
    for (const auto& [handle, n] : windows_) {
        if (n.move)
            consider(n.move->deadline_ms);
        consider(n.cover_check_ms);
        consider(n.withdraw_deadline_ms);
    }
    return next;
}

void X11Platform::run_due_work() {
    const std::uint64_t now = now_ms();
    std::vector<WindowHandle> handles;
    for (const auto& [handle, n] : windows_)
        handles.push_back(handle);
    for (WindowHandle handle : handles) {
        Native* n = native(handle);
        if (!n)
            continue;
        if (n->move && n->move->deadline_ms <= now) {
            // Not moved at all: one that leaves a client's own requests
            // alone may move it when asked the EWMH way. Otherwise it stays
            // where the window manager put it, which the game hears of.
            if (n->place == n->move->before && n->move->tries < 2 && n->viewable &&
                window_manager_runs()) {
                n->move->tries = 2;
                ask_to_move(*n);
            } else {
                if (n->place != PixelPoint{n->rect.x, n->rect.y})
                    push({.type = PlatformEvent::Type::moved, .window = handle, .point = n->place});
                finish_move(*n);
            }
        }
        if (n->cover_check_ms && *n->cover_check_ms <= now) {
            n->cover_check_ms.reset();
            if (n->viewable && covered_by_another(*n))
                remap_on_top(*n);
        }
        if (n->withdraw_deadline_ms && *n->withdraw_deadline_ms <= now) {
            n->withdraw_deadline_ms.reset();
            map_and_raise(*n);
        }
    }
    xcb_flush(connection_);
}

std::optional<PlatformEvent> X11Platform::wait_event(std::optional<std::uint64_t> deadline_ms) {
    while (pending_.empty()) {
        // A signal that came since the last look.
        if (end_signalled()) {
            pending_.push_back({.type = PlatformEvent::Type::quit, .time_ms = now_ms()});
            break;
        }
        throw_if_gone();
        if (arrived_.empty())
            read_events();
        if (!arrived_.empty()) {
            xcb_generic_event_t* event = arrived_.front();
            arrived_.pop_front();
            translate(*event);
            std::free(event);
            continue;
        }
        if (auto work = next_work_ms(); work && *work <= now_ms()) {
            run_due_work();
            continue;
        }
        // With nothing to do but wait, the shared memory is made ready for
        // the large pictures to come.
        if (shared_->wants_readying()) {
            shared_->ready();
            continue;
        }
        xcb_flush(connection_);
        const std::uint64_t now = now_ms();
        if (deadline_ms && *deadline_ms <= now)
            return std::nullopt;
        std::optional<std::uint64_t> until = deadline_ms;
        if (auto work = next_work_ms(); work && (!until || *work < *until))
            until = work;
        // Sleeps until an event, a signal or the deadline: an idle game uses
        // no CPU.
        pollfd waits[2] = {{.fd = xcb_get_file_descriptor(connection_), .events = POLLIN, .revents = 0},
                           {.fd = end_signal_descriptor(), .events = POLLIN, .revents = 0}};
        const int timeout = until ? int(std::min<std::uint64_t>(*until - now, 1 << 30)) : -1;
        poll(waits, waits[1].fd >= 0 ? 2 : 1, timeout);
    }
    PlatformEvent next = pending_.front();
    pending_.pop_front();
    return next;
}

void X11Platform::pointer_event(PlatformEvent::Type type, xcb_window_t window, PixelPoint at,
                                PixelPoint root, bool left_button) {
    pointer_ = root;
    Native* n = native(window);
    if (!n)
        return;
    push({.type = type, .window = window, .point = at, .left_button = left_button});
}

void X11Platform::translate(const xcb_generic_event_t& event) {
    using Type = PlatformEvent::Type;
    const std::uint8_t type = kind(&event);
    if (type == 0) {
        handle_error(reinterpret_cast<const xcb_generic_error_t&>(event));
        return;
    }
    if (xkb_first_event_ && type == xkb_first_event_) {
        const std::uint8_t xkb_type = reinterpret_cast<const std::uint8_t*>(&event)[1];
        if (xkb_type == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkb_type == XCB_XKB_MAP_NOTIFY)
            keymap_current_ = false;
        return;
    }
    if (randr_first_event_ && (type == randr_first_event_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
                               type == randr_first_event_ + XCB_RANDR_NOTIFY)) {
        screens_changed();
        return;
    }
    switch (type) {
    case XCB_KEY_PRESS: {
        const auto& key = reinterpret_cast<const xcb_key_press_event_t&>(event);
        // Wherever the window system delivered it: under explicit focus, or
        // the window under the pointer where the focus follows it.
        if (!native(key.event))
            return;
        if (!keymap_current_)
            load_keymap();
        for (PlatformEvent& typed : keys_->press(key.detail, key.state, key.event))
            push(typed);
        return;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        const auto& button = reinterpret_cast<const xcb_button_press_event_t&>(event);
        // Buttons 4 to 7 are the wheel's.
        if (button.detail >= 4 && button.detail <= 7)
            return;
        const PixelPoint at{button.event_x, button.event_y};
        if (type == XCB_BUTTON_PRESS)
            if (Native* n = native(button.event); n && !PixelRect{0, 0, n->picture_size.width,
                                                                 n->picture_size.height}
                                                             .contains(at)) {
                pointer_ = PixelPoint{button.root_x, button.root_y};
                return; // beyond the picture there is nothing to click
            }
        if (type == XCB_BUTTON_PRESS)
            press_ = Press{button.event, {button.root_x, button.root_y}, button.detail};
        pointer_event(type == XCB_BUTTON_PRESS ? Type::mouse_down : Type::mouse_up, button.event,
                      at, {button.root_x, button.root_y}, button.detail == 1);
        return;
    }
    case XCB_MOTION_NOTIFY: {
        const auto& motion = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
        const PixelPoint at{motion.event_x, motion.event_y};
        if (Native* n = native(motion.event))
            show_cursor_at(*n, at);
        pointer_event(Type::mouse_move, motion.event, at, {motion.root_x, motion.root_y});
        return;
    }
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY: {
        const auto& crossing = reinterpret_cast<const xcb_enter_notify_event_t&>(event);
        // Into or out of the picture's own window is no crossing of the
        // game's window.
        if (crossing.detail == XCB_NOTIFY_DETAIL_INFERIOR)
            return;
        Native* n = native(crossing.event);
        if (!n)
            return;
        pointer_ = PixelPoint{crossing.root_x, crossing.root_y};
        if (type == XCB_ENTER_NOTIFY)
            show_cursor_at(*n, {crossing.event_x, crossing.event_y});
        else if (crossing.mode == XCB_NOTIFY_MODE_NORMAL)
            push({.type = Type::mouse_leave, .window = crossing.event});
        return;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
        if (Native* n = native(configure.window); n && configure.event == configure.window) {
            const std::uint16_t sequence = configure.sequence;
            if (n->move && !at_or_after(sequence, n->move->sequence))
                return; // from before the latest request
            configured(*n);
            const PixelSize size{configure.width, configure.height};
            if (size != n->size) {
                n->size = size;
                show_picture(*n);
                xcb_flush(connection_);
            }
            // A window manager may give a window of fixed size a size of its
            // own (xmonad takes its border off it): it is told once more
            // that the size is fixed, and asked for it again, once for each
            // size the game set.
            if ((configure.width != n->rect.width || configure.height != n->rect.height) &&
                !n->size_asked_again) {
                n->size_asked_again = true;
                write_size_hints(*n, n->rect);
                const std::uint32_t size[] = {std::uint32_t(n->rect.width),
                                              std::uint32_t(n->rect.height)};
                xcb_configure_window(connection_, n->window,
                                     XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
                xcb_flush(connection_);
            }
        }
        return;
    }
    case XCB_MAP_NOTIFY: {
        const auto& map = reinterpret_cast<const xcb_map_notify_event_t&>(event);
        if (Native* n = native(map.window); n && map.event == map.window)
            shown(map.window, *n);
        return;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto& unmap = reinterpret_cast<const xcb_unmap_notify_event_t&>(event);
        if (Native* n = native(unmap.window); n && unmap.event == unmap.window)
            hidden(unmap.window, *n);
        return;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (Native* n = native(property.window); n && property.atom == atom("WM_STATE"))
            wm_state_changed(property.window, *n);
        return;
    }
    case XCB_FOCUS_IN: {
        const auto& focus = reinterpret_cast<const xcb_focus_in_event_t&>(event);
        if (focus.mode == XCB_NOTIFY_MODE_NORMAL && focus.detail != XCB_NOTIFY_DETAIL_POINTER &&
            native(focus.event))
            focus_came(focus.event);
        return;
    }
    case XCB_EXPOSE: {
        // Painted by the server where the window's background is its
        // picture; else copied, or drawn again by the game where the server
        // refused the picture a pixmap.
        const auto& expose = reinterpret_cast<const xcb_expose_event_t&>(event);
        Native* n = native(expose.window);
        if (!n)
            return;
        if (n->picture)
            copy_picture(*n, {expose.x, expose.y,
                              std::min<int>(expose.width, n->picture_size.width - expose.x),
                              std::min<int>(expose.height, n->picture_size.height - expose.y)});
        else if (expose.count == 0)
            push({.type = Type::expose, .window = expose.window});
        xcb_flush(connection_);
        return;
    }
    case XCB_CLIENT_MESSAGE: {
        const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
        if (message.type != atom("WM_PROTOCOLS") || !native(message.window))
            return;
        if (message.data.data32[0] == atom("WM_DELETE_WINDOW")) {
            push({.type = Type::close_request, .window = message.window});
        } else if (message.data.data32[0] == atom("_NET_WM_PING")) {
            // Still alive: the answer goes back to the root window.
            xcb_client_message_event_t pong = message;
            pong.window = screen_info_->root;
            xcb_send_event(connection_, 0, screen_info_->root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                               XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&pong));
            xcb_flush(connection_);
        }
        return;
    }
    default:
        return;
    }
}

// Where the window's own top-left pixel now is, inside whatever frame a
// window manager put round it; and what the game is told of it.
void X11Platform::configured(Native& n) {
    Freed origin(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, n.window, screen_info_->root, 0, 0),
        nullptr));
    if (!origin)
        return;
    const PixelPoint place{origin->dst_x, origin->dst_y};
    if (place == n.place && !n.move)
        return;
    n.place = place;
    const WindowHandle handle = n.window;
    if (!n.move) {
        // Moved by the window manager (or the player through it).
        if (place != PixelPoint{n.rect.x, n.rect.y})
            push({.type = PlatformEvent::Type::moved, .window = handle, .point = place});
        return;
    }
    Move& move = *n.move;
    if (place == move.wanted) {
        finish_move(n);
        return;
    }
    if (place == move.before)
        return; // a change of size or stacking alone; the move is yet to come
    if (move.tries == 0) {
        // A window manager that places a window by its frame, not by the
        // window itself, puts every window the same way off: the request
        // allows for it from now on.
        move.tries = 1;
        n.placed_off_by = {n.placed_off_by.x + place.x - move.wanted.x,
                           n.placed_off_by.y + place.y - move.wanted.y};
        request_place(n, move.wanted);
        xcb_flush(connection_);
        return;
    }
    // Where it did not go as asked for another reason (the window manager
    // keeps it off a panel), the allowance stays as it was, and the game
    // hears where the window went.
    if (move.tries == 1)
        n.placed_off_by = move.allowance_before;
    push({.type = PlatformEvent::Type::moved, .window = handle, .point = place});
    finish_move(n);
}

// A message box minimised on its own comes straight back: while it is open
// the game takes no other input, so a box out of sight would look like a
// game that hangs. Minimised together with its owner, it comes back with it,
// and an owner that takes the focus (and may rise over it) raises it again.
void X11Platform::shown(WindowHandle handle, Native& n) {
    n.viewable = true;
    n.iconic = false;
    if (n.owner || n.remapping) {
        // A window manager may place a box, or a window mapped anew, where
        // it likes (herbstluftwm in a corner, dwm by its border): it goes
        // where the game put it, a box over its owner. Withdrawn on the
        // way, a box lost its states.
        if (n.remapping && n.owner)
            ask_for_dialog_states(n);
        n.remapping = false;
        n.withdraw_deadline_ms.reset();
        configured(n);
        set_window_rect(handle, n.rect);
    }
    if (n.raise_once_shown) {
        n.raise_once_shown = false;
        raise_window(handle); // on the screen now: nothing more is asked
    }
    for (auto& [box, box_native] : windows_)
        if (box_native.owner == handle && box != handle && box_native.mapped)
            raise_window(box);
}

void X11Platform::hidden(WindowHandle handle, Native& n) {
    n.viewable = false;
    if (n.remapping || !n.mapped)
        return;
    if (Native* owner = native(n.owner); owner && !owner->iconic)
        raise_window(handle);
}

void X11Platform::wm_state_changed(WindowHandle handle, Native& n) {
    Freed state(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, n.window, atom("WM_STATE"), atom("WM_STATE"), 0, 1),
        nullptr));
    std::uint32_t value = withdrawn_state;
    if (state && xcb_get_property_value_length(state.reply) >= 4)
        std::memcpy(&value, xcb_get_property_value(state.reply), 4);
    const bool was_iconic = n.iconic;
    n.iconic = value == iconic_state;
    if (n.remapping && value == withdrawn_state && n.withdraw_deadline_ms) {
        n.withdraw_deadline_ms.reset();
        map_and_raise(n);
        xcb_flush(connection_);
        return;
    }
    if (n.iconic && !was_iconic && n.mapped && !n.remapping)
        if (Native* owner = native(n.owner); owner && !owner->iconic)
            raise_window(handle);
    if (!n.iconic && was_iconic)
        for (auto& [box, box_native] : windows_)
            if (box_native.owner == handle && box_native.mapped)
                raise_window(box);
}

void X11Platform::focus_came(WindowHandle handle) {
    focused_ = handle;
    for (auto& [box, box_native] : windows_)
        if (box_native.owner == handle && box != handle && box_native.mapped &&
            !box_native.remapping)
            raise_window(box);
}

void X11Platform::ask_for_dialog_states(Native& n) {
    if (!window_manager_runs())
        return;
    // A client changes a mapped window's states by asking, two at a time.
    constexpr std::uint32_t add = 1;
    send_to_root(n.window, atom("_NET_WM_STATE"), add, atom("_NET_WM_STATE_MODAL"),
                 atom("_NET_WM_STATE_SKIP_TASKBAR"), 1);
    send_to_root(n.window, atom("_NET_WM_STATE"), add, atom("_NET_WM_STATE_SKIP_PAGER"), 0, 1);
}

void X11Platform::screens_changed() {
    const PixelRect screen = screen_, desktop = desktop_;
    read_screens();
    if (screen_ == screen && desktop_ == desktop)
        return;
    choose_scale();
    push({.type = PlatformEvent::Type::screen_changed});
}

void X11Platform::handle_error(const xcb_generic_error_t& error) {
    if (x11::about_a_vanished_window(error))
        return;
    throw PlatformError(x11::error_line(error));
}

std::unique_ptr<MusicPlayback> X11Platform::play_music_looping(const MidiSong& song) {
    if (!options_.sound)
        return std::make_unique<MusicPlayback>();
    if (!music_)
        music_ = std::make_unique<SdlMusicPlayer>(say_no_music);
    return music_->play_looping(song);
}

std::unique_ptr<SpeechOutput> X11Platform::open_speech() {
    return open_speech_service();
}

std::filesystem::path X11Platform::program_directory() {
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
