#include "platform/sdl/x11_window_system.h"

#include "platform/sdl/xlib_errors.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace dl::platform::x11 {

namespace {
std::atomic<bool> input_method_was_refused{false};

// How long a box waits at most for the window manager to carry out a raise
// before the game puts it on top itself (under one that refuses raises, dwm,
// each raise costs this once), and for it to withdraw the box before the box
// is mapped anew.
constexpr std::chrono::milliseconds raise_patience{100}, withdraw_patience{200};

// Borrows SDL's own connection and window id, so nothing here closes the one or destroys the
// other.
struct Native {
    Display* display = nullptr;
    ::Window window = 0;
    // A null display means there is no X11 window, which lets a caller declare and test in one if.
    explicit operator bool() const { return display != nullptr; }
};

Native native(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads the version to learn which layout of the structure the caller was built with, so
    // it must be filled in before the query.
    SDL_VERSION(&info.version);
    // The info is a union by window system: its x11 member may be read only once the subsystem is
    // known to be X11.
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    return {info.info.x11.display, info.info.x11.window};
}

// False makes the server create a name it does not know yet, so the atom is usable even if no
// other client has mentioned it.
Atom atom(Display* display, const char* name) {
    return XInternAtom(display, name, False);
}

// A window manager is whoever redirects the root window's map requests.
bool window_manager_runs(Display* display) {
    // Zeroed first, so that a failed query reads as no window manager.
    XWindowAttributes root{};
    XGetWindowAttributes(display, DefaultRootWindow(display), &root);
    // The mask gathers what all clients selected on the root. The server grants this redirection
    // to one client at a time, so the bit alone tells that a manager is there.
    return (root.all_event_masks & SubstructureRedirectMask) != 0;
}

// Viewable asks more than mapped: each ancestor must be mapped too, so a window inside a hidden
// frame does not count.
bool viewable(Native w) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(w.display, w.window, &attributes) &&
           attributes.map_state == IsViewable;
}

// Replaces the whole list, so a caller that wants to keep earlier values must read them first.
// Xlib takes format 32 data as an array of long whatever its size, and Atom is as wide as that.
void set_atoms(Native w, const char* property, const std::vector<Atom>& values) {
    XChangeProperty(w.display, w.window, atom(w.display, property), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()), int(values.size()));
}

// The title in Latin-1; a character beyond it becomes '?'.
std::string latin1_of(std::string_view utf8) {
    std::string latin1;
    for (std::size_t at = 0; at < utf8.size();) {
        auto byte = static_cast<unsigned char>(utf8[at++]);
        int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
        // The mask strips the length bits of the lead byte. For C3 A9, extra is 1 and C3 & 1F
        // gives 3, then 3 << 6 | 29 gives E9, which fits. For E2 82 AC the result is 20AC, which
        // becomes '?'.
        unsigned code = extra ? byte & (0x3F >> extra) : byte;
        // The test on the size keeps a sequence cut off at the end of the text from being read
        // past it.
        for (int i = 0; i < extra && at < utf8.size(); ++i)
            code = code << 6 | (static_cast<unsigned char>(utf8[at++]) & 0x3F);
        latin1 += code <= 0xFF ? char(code) : '?';
    }
    return latin1;
}
} // namespace

namespace {
// The deepest true-colour visual of a display whose default one is not true
// colour (an 8-bit palette), which the converting path below can draw into.
std::optional<VisualID> deeper_true_colour_visual(Display* display) {
    const int screen = DefaultScreen(display);
    if (DefaultVisual(display, screen)->c_class == TrueColor)
        return std::nullopt;
    XVisualInfo wanted{};
    wanted.screen = screen;
    wanted.c_class = TrueColor;
    int count = 0;
    XVisualInfo* found =
        XGetVisualInfo(display, VisualScreenMask | VisualClassMask, &wanted, &count);
    const XVisualInfo* deepest = nullptr;
    for (int i = 0; i < count; ++i)
        if (!deepest || found[i].depth > deepest->depth)
            deepest = &found[i];
    std::optional<VisualID> visual;
    if (deepest)
        visual = deepest->visualid;
    if (found)
        XFree(found);
    return visual;
}
} // namespace

bool input_method_refused() {
    return input_method_was_refused;
}

DesktopSettings read_desktop_settings(PixelSize cursor_wanted) {
    DesktopSettings settings{.resources = {}, .largest_cursor = cursor_wanted, .window_visual = {}};
    // SDL lends its connection to the server only through a window: a hidden
    // one, never mapped, costs a few requests where a connection of the
    // game's own would cost a whole greeting with the server and its
    // authorisation.
    SDL_Window* lender = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    const Native w = native(lender);
    if (w) {
        if (const char* resources = XResourceManagerString(w.display))
            settings.resources = resources;
        unsigned width = 0, height = 0;
        if (XQueryBestCursor(w.display, DefaultRootWindow(w.display),
                             unsigned(cursor_wanted.width), unsigned(cursor_wanted.height), &width,
                             &height))
            settings.largest_cursor = {std::min(cursor_wanted.width, int(width)),
                                       std::min(cursor_wanted.height, int(height))};
        settings.window_visual = deeper_true_colour_visual(w.display);
    }
    if (lender)
        SDL_DestroyWindow(lender);
    return settings;
}

void map_and_raise(SDL_Window* window) {
    if (Native w = native(window)) {
        // Mapping an iconic window is how a client asks for it back.
        XMapRaised(w.display, w.window);
        // Xlib gathers requests in a buffer; the flush sends them now instead of at some later
        // call.
        XFlush(w.display);
    }
}

class SharedPictureMemory::Segment {
  public:
    ~Segment() { release(); }

    void expect(Display* display, Visual* visual, unsigned depth, PixelSize size) {
        if (refused_ || area(size) < shared_from_pixels)
            return;
        if (!display_) {
            if (!on_local_socket(display) || !XShmQueryExtension(display)) {
                refused_ = true;
                return;
            }
            display_ = display, visual_ = visual, depth_ = depth;
        }
        // The first large window's depth is the segment's; one of another
        // depth (which the game never makes) crosses the socket.
        if (depth != depth_)
            return;
        // Made as large as the screen, which the windows that come after
        // this one fit, however much larger than it they are (the menu and
        // the room after the splash).
        const int screen = DefaultScreen(display);
        const PixelSize screen_size{DisplayWidth(display, screen), DisplayHeight(display, screen)};
        for (PixelSize wanted : {size, screen_size})
            if (area(wanted) > area(expected_))
                expected_ = wanted;
    }

    bool wants_readying() const { return !refused_ && area(expected_) > 0 && !holds(expected_); }

    void ready() {
        if (!wants_readying())
            return;
        release();
        XImage* image = image_of(expected_, nullptr);
        if (!image) {
            refused_ = true;
            return;
        }
        const std::size_t bytes = std::size_t(image->bytes_per_line) * std::size_t(image->height);
        XDestroyImage(image);
        info_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        void* memory = info_.shmid < 0 ? nullptr : shmat(info_.shmid, nullptr, 0);
        if (memory == reinterpret_cast<void*>(-1))
            memory = nullptr;
        info_.shmaddr = static_cast<char*>(memory);
        info_.readOnly = True;
        refused_ = !memory || refused_by_server(display_, [&] { XShmAttach(display_, &info_); });
        if (info_.shmid >= 0)
            shmctl(info_.shmid, IPC_RMID, nullptr); // gone once both sides let go of it
        if (refused_) {
            if (memory)
                shmdt(memory);
            info_ = {};
            return;
        }
        attached_ = true;
        held_ = expected_;
        // Touched now on both sides, so that no picture waits on it: in this
        // process by writing it, on a thread, so that a key the player
        // presses meanwhile waits for none of it; at the server by a copy
        // out of it. A new segment reads as zeros, so the two do not clash.
        const auto touch = [memory, bytes] { std::memset(memory, 0, bytes); };
        try {
            touched_ = std::async(std::launch::async, touch);
        } catch (const std::system_error&) {
            touch();
        }
        const ::Window root = DefaultRootWindow(display_);
        const Pixmap scratch =
            XCreatePixmap(display_, root, unsigned(held_.width), unsigned(held_.height), depth_);
        const GC gc = XCreateGC(display_, scratch, 0, nullptr);
        image = image_of(held_, info_.shmaddr);
        XShmPutImage(display_, scratch, gc, image, 0, 0, 0, 0, unsigned(held_.width),
                     unsigned(held_.height), False);
        XDestroyImage(image);
        XFreeGC(display_, gc);
        XFreePixmap(display_, scratch);
        XFlush(display_);
        in_flight_ = true;
    }

    // Puts `part` of `picture` into `to`, of `depth`, through the segment;
    // false, with nothing sent, where it cannot.
    bool put(Drawable to, GC gc, unsigned depth, PixelView picture, PixelRect part) {
        const PixelSize size{picture.width, picture.height};
        if (!attached_ || depth != depth_ || !holds(size))
            return false;
        // The server may still be copying the last picture out, and this
        // process still touching the segment.
        if (in_flight_)
            XSync(display_, False);
        if (touched_.valid())
            touched_.get();
        // The picture's rows lie one after the other in the segment.
        XImage* image = image_of(size, info_.shmaddr);
        if (!image)
            return false;
        for (int y = part.y; y < part.y + part.height; ++y)
            std::memcpy(info_.shmaddr + std::ptrdiff_t(y) * image->bytes_per_line +
                            std::ptrdiff_t(part.x) * 4,
                        picture.pixels + std::ptrdiff_t(y) * picture.pitch + part.x,
                        std::size_t(part.width) * sizeof(std::uint32_t));
        XShmPutImage(display_, to, gc, image, part.x, part.y, part.x, part.y,
                     unsigned(part.width), unsigned(part.height), False);
        XDestroyImage(image); // the structure alone: the memory stays the segment's
        in_flight_ = true;
        return true;
    }

  private:
    static constexpr std::int64_t shared_from_pixels = 1'000'000;

    // A segment named by a process on another machine would be some other
    // segment there, or none.
    static bool on_local_socket(Display* display) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        return getsockname(ConnectionNumber(display), reinterpret_cast<sockaddr*>(&address),
                           &length) == 0 &&
               address.ss_family == AF_UNIX;
    }

    static std::int64_t area(PixelSize size) { return std::int64_t(size.width) * size.height; }

    bool holds(PixelSize size) const { return attached_ && area(size) <= area(held_); }

    // An image of `size` over the segment's memory, as the game's pixels
    // lie in it: 32-bit words with the server's byte order, which on a
    // local server is this process's own. Null where the visual's pixels
    // are not 32 bits wide.
    XImage* image_of(PixelSize size, char* memory) {
        XImage* image = XShmCreateImage(display_, visual_, depth_, ZPixmap, memory, &info_,
                                        unsigned(size.width), unsigned(size.height));
        if (image && (image->bits_per_pixel != 32 ||
                      image->bytes_per_line != size.width * int(sizeof(std::uint32_t)))) {
            XDestroyImage(image);
            image = nullptr;
        }
        return image;
    }

    void release() {
        if (!attached_)
            return;
        if (touched_.valid())
            touched_.get();
        XShmDetach(display_, &info_);
        XSync(display_, False);
        shmdt(info_.shmaddr);
        info_ = {};
        attached_ = in_flight_ = false;
        held_ = {};
    }

    Display* display_ = nullptr;
    Visual* visual_ = nullptr;
    unsigned depth_ = 0;
    PixelSize expected_, held_;
    bool refused_ = false, attached_ = false;
    XShmSegmentInfo info_{};
    // A picture was put through the segment that the server may not yet have
    // copied out.
    bool in_flight_ = false;
    std::future<void> touched_;
};

SharedPictureMemory::SharedPictureMemory() : segment_(std::make_unique<Segment>()) {}
SharedPictureMemory::~SharedPictureMemory() = default;

bool SharedPictureMemory::wants_readying() const {
    return segment_->wants_readying();
}

void SharedPictureMemory::ready() {
    segment_->ready();
}

namespace {
class ServerBackground : public BackgroundPicture {
  public:
    ServerBackground(Native w, const XWindowAttributes& attributes, PixelSize size,
                     SharedPictureMemory::Segment& shared)
        : w_(w), visual_(attributes.visual), depth_(unsigned(attributes.depth)), size_(size),
          pixmap_(XCreatePixmap(w.display, w.window, unsigned(size.width), unsigned(size.height),
                                depth_)),
          gc_(XCreateGC(w.display, pixmap_, 0, nullptr)), shared_(shared) {
        shared_.expect(w.display, visual_, depth_, size);
    }
    ~ServerBackground() override {
        XFreeGC(w_.display, gc_);
        XFreePixmap(w_.display, pixmap_); // the window holds it while it needs it
    }
    ServerBackground(const ServerBackground&) = delete;
    ServerBackground& operator=(const ServerBackground&) = delete;

    PixelSize size() const override { return size_; }

    void update(PixelView picture, PixelRect changed) override {
        // An empty width or height would clear to the window's edge.
        if (changed.width <= 0 || changed.height <= 0)
            return;
        put(picture, changed);
        XClearArea(w_.display, w_.window, changed.x, changed.y, unsigned(changed.width),
                   unsigned(changed.height), False);
        XFlush(w_.display);
    }

    // Filled before it becomes the background: the window never shows a
    // pixmap that is not yet drawn.
    void become_background(PixelView picture) {
        put(picture, {0, 0, picture.width, picture.height});
        XSetWindowBackgroundPixmap(w_.display, w_.window, pixmap_);
        XClearWindow(w_.display, w_.window); // a window already mapped shows it now
        XFlush(w_.display);
    }

  private:
    void put(PixelView picture, PixelRect part) {
        if (part.width <= 0 || part.height <= 0 || shared_.put(pixmap_, gc_, depth_, picture, part))
            return;
        // Xlib only reads the pixels, though its image names them without const.
        XImage* image =
            XCreateImage(w_.display, visual_, depth_, ZPixmap, 0,
                         reinterpret_cast<char*>(const_cast<std::uint32_t*>(picture.pixels)),
                         unsigned(picture.width), unsigned(picture.height), 32,
                         picture.pitch * int(sizeof(std::uint32_t)));
        if (!image)
            return;
        // The words as they lie in this process's memory.
        image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
        XPutImage(w_.display, pixmap_, gc_, image, part.x, part.y, part.x, part.y,
                  unsigned(part.width), unsigned(part.height));
        image->data = nullptr; // the pixels stay the game's
        XDestroyImage(image);
    }

    Native w_;
    Visual* visual_;
    unsigned depth_;
    PixelSize size_;
    Pixmap pixmap_;
    GC gc_;
    SharedPictureMemory::Segment& shared_;
};
} // namespace

std::unique_ptr<BackgroundPicture> BackgroundPicture::for_window(SDL_Window* window,
                                                                 PixelView picture,
                                                                 SharedPictureMemory& shared) {
    Native w = native(window);
    XWindowAttributes attributes{};
    if (!w || picture.width <= 0 || picture.height <= 0 ||
        !XGetWindowAttributes(w.display, w.window, &attributes))
        return nullptr;
    const Visual* visual = attributes.visual;
    if ((attributes.depth != 24 && attributes.depth != 32) || visual->red_mask != 0xFF0000 ||
        visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF)
        return nullptr;
    auto background = std::make_unique<ServerBackground>(
        w, attributes, PixelSize{picture.width, picture.height}, shared.segment());
    background->become_background(picture);
    return background;
}

void clear_background(SDL_Window* window) {
    if (Native w = native(window)) {
        // With no background the server leaves exposed parts alone instead of painting the old
        // picture over a newer one, and it can let the pixmap go.
        XSetWindowBackgroundPixmap(w.display, w.window, None);
        XFlush(w.display);
    }
}

void withdraw(SDL_Window* window) {
    if (Native w = native(window)) {
        // Besides unmapping, this sends the root window a synthetic UnmapNotify, so the window
        // manager also hears of it for a window that was iconic and thus already unmapped.
        XWithdrawWindow(w.display, w.window, DefaultScreen(w.display));
        XFlush(w.display);
    }
}

void activate(SDL_Window* window) {
    Native w = native(window);
    if (!w)
        return;
    // Under a window manager the focus is its to give, so it is asked; with none, the game sets it
    // directly.
    if (window_manager_runs(w.display)) {
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = w.window;
        message.xclient.message_type = atom(w.display, "_NET_ACTIVE_WINDOW");
        message.xclient.format = 32;
        message.xclient.data.l[0] = 1; // from an application
        message.xclient.data.l[1] = CurrentTime;
        // The window manager listens on the root window with these masks, so the message reaches
        // it there, though it names the game's window.
        XSendEvent(w.display, DefaultRootWindow(w.display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &message);
    } else if (viewable(w)) {
        // Focusing a window that is not viewable is a BadMatch error, hence the test before it.
        XSetInputFocus(w.display, w.window, RevertToPointerRoot, CurrentTime);
    }
    XFlush(w.display);
}

// Writes the properties directly, which counts only for a box not yet mapped: the window manager
// reads them as it maps the box. ask_for_dialog_states does the same for a mapped one.
void make_dialog_of(SDL_Window* box, SDL_Window* owner) {
    Native w = native(box), o = native(owner);
    if (!w)
        return;
    // A box without an owner still becomes a dialog, just transient for nothing.
    if (o)
        XSetTransientForHint(w.display, w.window, o.window);
    set_atoms(w, "_NET_WM_WINDOW_TYPE", {atom(w.display, "_NET_WM_WINDOW_TYPE_DIALOG")});
    set_atoms(w, "_NET_WM_STATE",
              {atom(w.display, "_NET_WM_STATE_MODAL"),
               atom(w.display, "_NET_WM_STATE_SKIP_TASKBAR"),
               atom(w.display, "_NET_WM_STATE_SKIP_PAGER")});
}

void ask_for_dialog_states(SDL_Window* box) {
    Native w = native(box);
    // Without a window manager nobody would act on the message.
    if (!w || !window_manager_runs(w.display))
        return;
    // A client changes a mapped window's states by asking, two at a time.
    const auto ask = [&](const char* first, const char* second) {
        // In this message 1 adds a state, 0 removes it and 2 toggles it.
        constexpr long add = 1;
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = w.window;
        message.xclient.message_type = atom(w.display, "_NET_WM_STATE");
        message.xclient.format = 32;
        message.xclient.data.l[0] = add;
        message.xclient.data.l[1] = long(atom(w.display, first));
        message.xclient.data.l[2] = second ? long(atom(w.display, second)) : 0;
        message.xclient.data.l[3] = 1; // from an application
        XSendEvent(w.display, DefaultRootWindow(w.display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &message);
    };
    ask("_NET_WM_STATE_MODAL", "_NET_WM_STATE_SKIP_TASKBAR");
    // Three states at two to a message take a second message, whose empty slot is 0.
    ask("_NET_WM_STATE_SKIP_PAGER", nullptr);
    XFlush(w.display);
}

void set_names(SDL_Window* window, std::string_view utf8_title) {
    Native w = native(window);
    if (!w)
        return;
    std::string latin1 = latin1_of(utf8_title);
    XTextProperty text{};
    // The property structure only points at the text, so the string has to outlive the two calls
    // that send it.
    text.value = reinterpret_cast<unsigned char*>(latin1.data());
    text.encoding = XA_STRING;
    text.format = 8;
    // Counted in bytes and without the terminating zero.
    text.nitems = latin1.size();
    XSetWMName(w.display, w.window, &text);
    XSetWMIconName(w.display, w.window, &text);
    // SDL writes _NET_WM_NAME but not the icon name: a taskbar that reads
    // it would cut the Latin-1 one short at its first byte beyond ASCII.
    XChangeProperty(w.display, w.window, atom(w.display, "_NET_WM_ICON_NAME"),
                    atom(w.display, "UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8_title.data()),
                    int(utf8_title.size()));
    std::string name = "driftlantern";
    // Instance and class get the same name. The structure wants writable characters, hence a
    // string and not a literal.
    XClassHint hint{name.data(), name.data()};
    XSetClassHint(w.display, w.window, &hint);
}

void keep_undecorated(SDL_Window* window) {
    Native w = native(window);
    if (!w)
        return;
    // flags: decorations given; decorations: none.
    constexpr long motif_decorations = 1L << 1;
    // The five longs are flags, functions, decorations, input mode and status. Only the
    // decorations flag (2) is set, so the window manager heeds the third value, 0, and ignores the
    // others.
    const long hints[5] = {motif_decorations, 0, 0, 0, 0};
    Atom motif = atom(w.display, "_MOTIF_WM_HINTS");
    XChangeProperty(w.display, w.window, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints), 5);
    ::Window transient_for = 0;
    // Only a hint that names the root window is removed; one that names a real owner, as
    // make_dialog_of sets, stays.
    if (XGetTransientForHint(w.display, w.window, &transient_for) &&
        transient_for == DefaultRootWindow(w.display))
        XDeleteProperty(w.display, w.window, XA_WM_TRANSIENT_FOR);
}

namespace {
// Reads up to 64 atoms. A property that is absent or of another type gives an empty list.
std::vector<Atom> atoms_of(Native w, const char* property) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    std::vector<Atom> atoms;
    if (XGetWindowProperty(w.display, w.window, atom(w.display, property), 0, 64, False, XA_ATOM,
                           &type, &format, &items, &left, &data) == Success &&
        data) {
        // Format 32 data comes back as longs, one atom in each, even where a long has 64 bits.
        if (format == 32)
            atoms.assign(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + items);
        XFree(data);
    }
    return atoms;
}
} // namespace

void set_full_screen(SDL_Window* window, bool full_screen) {
    Native w = native(window);
    if (!w)
        return;
    Atom state = atom(w.display, "_NET_WM_STATE_FULLSCREEN");
    // The whole list is read because the branch for an unmapped window writes it back whole; its
    // other states must survive.
    std::vector<Atom> states = atoms_of(w, "_NET_WM_STATE");
    bool was = std::find(states.begin(), states.end(), state) != states.end();
    // Already as wanted: no message and no rewriting.
    if (was == full_screen)
        return;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(w.display, w.window, &attributes) &&
        attributes.map_state != IsUnmapped && window_manager_runs(w.display)) {
        // Once mapped, the state is the window manager's: it is asked.
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = w.window;
        message.xclient.message_type = atom(w.display, "_NET_WM_STATE");
        message.xclient.format = 32;
        message.xclient.data.l[0] = full_screen ? 1 : 0; // add or remove
        message.xclient.data.l[1] = long(state);
        message.xclient.data.l[3] = 1; // from an application
        XSendEvent(w.display, DefaultRootWindow(w.display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &message);
    } else {
        // Read by the window manager when it maps the window.
        if (full_screen)
            states.push_back(state);
        else
            std::erase(states, state);
        set_atoms(w, "_NET_WM_STATE", states);
    }
    XFlush(w.display);
}

namespace {
// The child of the root window that holds the window: the window manager's
// frame round it, or the window itself.
::Window top_level_of(Native w) {
    ::Window at = w.window, root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // Climbs one parent at a time. For a window in a frame, the first pass finds the frame as
    // parent, the second finds the root as the frame's parent and returns the frame. If a query
    // fails, the last window reached is the answer.
    while (XQueryTree(w.display, at, &root, &parent, &children, &count)) {
        // The list is allocated at each step although only the parent matters here.
        if (children)
            XFree(children);
        if (parent == root || !parent)
            return at;
        at = parent;
    }
    return at;
}

// Where each window stands among the root's children, bottom first.
bool stacked_below(Display* display, ::Window lower, ::Window upper) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return false;
    // -1 marks a window not found among the children, and then the answer is false.
    int lower_at = -1, upper_at = -1;
    for (unsigned i = 0; i < count; ++i) {
        if (children[i] == lower)
            lower_at = int(i);
        if (children[i] == upper)
            upper_at = int(i);
    }
    if (children)
        XFree(children);
    // With children A, box, B from the bottom up, the box at 1 is below B at 2 but not below A at
    // 0.
    return lower_at >= 0 && upper_at >= 0 && lower_at < upper_at;
}
} // namespace

namespace {
// Asks again, every few milliseconds for at most `patience`, until `done`
// holds: the window manager acts on a request in its own time, and a busy
// one can take that long.
template <typename Check>
bool within(std::chrono::milliseconds patience, Display* display, Check done) {
    // A steady clock, so that setting the system time cannot stretch or cut the wait.
    const auto until = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // Sends what is buffered and waits until the server has dealt with it, so the check sees
        // its effect. False keeps queued events for SDL.
        XSync(display, False);
        // Tested before the deadline, so the condition is checked at least once, and the calling
        // thread sleeps only when it does not hold.
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool withdrawn(Native w) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    const Atom wm_state = atom(w.display, "WM_STATE");
    // One long is enough: the state comes first in WM_STATE. A failed query counts as not
    // withdrawn yet, and the wait goes on.
    if (XGetWindowProperty(w.display, w.window, wm_state, 0, 1, False, wm_state, &type, &format,
                           &items, &left, &data) != Success)
        return false;
    // Window managers either delete the property or set it to the withdrawn state; both count.
    const bool gone = !data || items == 0 || *reinterpret_cast<long*>(data) == WithdrawnState;
    if (data)
        XFree(data);
    return gone;
}
} // namespace

// True only if the box was mapped anew. A hidden box, or one that comes to stand above the others
// in time, gives false.
bool restack_above(SDL_Window* box, std::span<SDL_Window* const> others) {
    Native b = native(box);
    if (!b || !viewable(b))
        return false;
    // Stacking is compared among the root's children, which under many window managers are frames
    // and not the game's own windows.
    const ::Window box_top = top_level_of(b);
    // Worked out afresh at each check. Windows that are hidden or have no X11 window cannot cover
    // the box.
    const auto covered = [&] {
        return std::any_of(others.begin(), others.end(), [&](SDL_Window* other) {
            Native o = native(other);
            return o && viewable(o) && stacked_below(b.display, box_top, top_level_of(o));
        });
    };
    // The raise just asked for, once the window manager has carried it out
    // or let it be.
    if (within(raise_patience, b.display, [&] { return !covered(); }))
        return false;
    XUnmapWindow(b.display, b.window);
    // The window manager hears that the box was withdrawn, and says so (its
    // WM_STATE goes) before the box may be mapped anew; mapped sooner, the
    // map can come before the withdrawal and leave the box unmapped.
    XEvent unmap{};
    unmap.xunmap.type = UnmapNotify;
    unmap.xunmap.event = DefaultRootWindow(b.display);
    unmap.xunmap.window = b.window;
    XSendEvent(b.display, DefaultRootWindow(b.display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &unmap);
    // The result is not needed: after 200 ms the box is mapped either way. With the wait for the
    // raise, the call can hold the thread for about 300 ms.
    within(withdraw_patience, b.display, [&] { return withdrawn(b); });
    XMapRaised(b.display, b.window);
    XFlush(b.display);
    return true;
}

std::optional<PixelPoint> client_origin(SDL_Window* window) {
    Native w = native(window);
    PixelPoint at;
    ::Window child = 0;
    // Translating the point 0, 0 gives the inner corner on the screen however deep the window sits
    // in frames, which its own x and y, relative to its parent, would not.
    if (!w || !XTranslateCoordinates(w.display, w.window, DefaultRootWindow(w.display), 0, 0, &at.x,
                                     &at.y, &child))
        return std::nullopt;
    return at;
}

void ask_to_move(SDL_Window* window, PixelPoint at) {
    Native w = native(window);
    XWindowAttributes attributes{};
    // Does nothing without a window manager, since the move is only ever a request to one.
    if (!w || !window_manager_runs(w.display) ||
        !XGetWindowAttributes(w.display, w.window, &attributes))
        return;
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = w.window;
    message.xclient.message_type = atom(w.display, "_NET_MOVERESIZE_WINDOW");
    message.xclient.format = 32;
    // Static gravity: the place is the window's own, border included, not
    // that of a frame round it; x and y given; from an application.
    constexpr long static_gravity = 10, x_and_y = 3L << 8, from_application = 1L << 12;
    // The parts combine to 0x130A: gravity 10 in the low byte, bits 8 and 9 for x and y, bit 12
    // for the source.
    message.xclient.data.l[0] = static_gravity | x_and_y | from_application;
    // The point asked for is the inner corner, as client_origin reports it. With a border of 1, a
    // window wanted at 100 is asked to 99.
    message.xclient.data.l[1] = at.x - attributes.border_width;
    message.xclient.data.l[2] = at.y - attributes.border_width;
    XSendEvent(w.display, DefaultRootWindow(w.display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &message);
    XFlush(w.display);
}

void fix_size(SDL_Window* window, PixelSize size) {
    Native w = native(window);
    if (!w)
        return;
    XSizeHints* hints = XAllocSizeHints();
    if (!hints)
        return;
    long given = 0;
    // Hints already set are read first, so that the write below changes only the size limits.
    XGetWMNormalHints(w.display, w.window, hints, &given);
    hints->flags |= PMinSize | PMaxSize;
    // Equal least and greatest sizes are how a client tells the window manager that a window
    // cannot be resized.
    hints->min_width = hints->max_width = size.width;
    hints->min_height = hints->max_height = size.height;
    // Not flushed: the request keeps its place in the connection's order, so it still arrives
    // before a later map request.
    XSetWMNormalHints(w.display, w.window, hints);
    XFree(hints);
}

bool minimised(SDL_Window* window) {
    Native w = native(window);
    if (!w)
        return false;
    Atom wm_state = atom(w.display, "WM_STATE"), type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    bool iconic = false;
    if (XGetWindowProperty(w.display, w.window, wm_state, 0, 1, False, wm_state, &type, &format,
                           &items, &left, &data) == Success &&
        data) {
        // Anything short of a well-formed iconic state counts as not minimised, a window without
        // WM_STATE included.
        iconic = format == 32 && items == 1 && reinterpret_cast<long*>(data)[0] == IconicState;
        XFree(data);
    }
    return iconic;
}

bool viewable(SDL_Window* window) {
    Native w = native(window);
    // The test of w comes first, as the query would otherwise run on a null display.
    return w && viewable(w);
}

std::uint32_t channel_in_mask(std::uint8_t value, std::uint32_t mask) {
    // An empty mask has 32 trailing zeros, and shifting by 32 is undefined.
    if (!mask)
        return 0;
    // Expects the mask's bits to lie side by side, at most 16 of them. Mask F800 has shift 11 and
    // 5 bits, so 255 becomes 31 and then F800. With 10 bits, 255 becomes 1020 | 3, which is 1023,
    // and 128 becomes 512 | 2, which is 514.
    int shift = std::countr_zero(mask), bits = std::popcount(mask);
    // Wider channels repeat the value's top bits below it, so that 255 is
    // the channel's full value.
    std::uint32_t scaled =
        bits <= 8 ? value >> (8 - bits) : std::uint32_t(value) << (bits - 8) | value >> (16 - bits);
    return scaled << shift & mask;
}

namespace {
// Converts each picture in the game's memory and sends it to the window. It borrows the display
// and window, so it has to be destroyed before SDL closes the display, which its destructor still
// uses.
class XImagePresenter : public ConvertingPresenter {
  public:
    XImagePresenter(Native w, const XWindowAttributes& attributes)
        : w_(w), visual_(attributes.visual), depth_(attributes.depth),
          gc_(XCreateGC(w.display, w.window, 0, nullptr)) {
        // The tables cover all 256 values of a byte, so a pixel costs three lookups and no check
        // of the index.
        for (int value = 0; value < 256; ++value) {
            red_[value] = channel_in_mask(std::uint8_t(value), std::uint32_t(visual_->red_mask));
            green_[value] =
                channel_in_mask(std::uint8_t(value), std::uint32_t(visual_->green_mask));
            blue_[value] = channel_in_mask(std::uint8_t(value), std::uint32_t(visual_->blue_mask));
        }
    }
    ~XImagePresenter() override {
        release_image();
        XFreeGC(w_.display, gc_);
    }

    void present(PixelView picture) override {
        // The image is kept from one picture to the next and made anew only when the size changes.
        if (!image_ || image_->width != picture.width || image_->height != picture.height) {
            release_image();
            // Made without data and with 0 bytes per line, so that Xlib works out the row length
            // for this depth; the buffer is then sized by it. It comes from malloc because
            // XDestroyImage releases it with free.
            image_ = XCreateImage(w_.display, visual_, unsigned(depth_), ZPixmap, 0, nullptr,
                                  unsigned(picture.width), unsigned(picture.height), 32, 0);
            if (!image_)
                return;
            image_->data = static_cast<char*>(
                std::malloc(std::size_t(image_->bytes_per_line) * std::size_t(picture.height)));
        }
        for (int y = 0; y < picture.height; ++y) {
            // The pitch counts pixels, not bytes: with a pitch of 640, row 2 starts at pixel 1280.
            const std::uint32_t* row = picture.pixels + std::ptrdiff_t(y) * picture.pitch;
            for (int x = 0; x < picture.width; ++x) {
                std::uint32_t argb = row[x];
                // Stores the pixel in the image's own depth and byte order. The top byte of the
                // source, its alpha, is dropped.
                XPutPixel(image_, x, y,
                          red_[argb >> 16 & 0xFF] | green_[argb >> 8 & 0xFF] | blue_[argb & 0xFF]);
            }
        }
        XPutImage(w_.display, w_.window, gc_, image_, 0, 0, 0, 0, unsigned(picture.width),
                  unsigned(picture.height));
        XFlush(w_.display);
    }

  private:
    void release_image() {
        if (image_)
            XDestroyImage(image_); // frees the pixels too
        // Cleared so that neither a failed creation nor the destructor can meet an image already
        // destroyed.
        image_ = nullptr;
    }

    Native w_;
    Visual* visual_;
    int depth_;
    GC gc_;
    // Null until the first picture comes.
    XImage* image_ = nullptr;
    // Each entry holds the channel's bits already in their place, so the three need only be joined
    // by OR.
    std::array<std::uint32_t, 256> red_{}, green_{}, blue_{};
};
} // namespace

// Gives null where there is no X11 window or the visual is of another class, such as a palette,
// whose pixels are not made of colour masks.
std::unique_ptr<ConvertingPresenter> ConvertingPresenter::for_window(SDL_Window* window) {
    Native w = native(window);
    XWindowAttributes attributes{};
    // SDL picks a direct-colour visual where there is one, for gamma ramps,
    // and leaves its colour map linear: its pixels are true colour's.
    if (!w || !XGetWindowAttributes(w.display, w.window, &attributes) ||
        (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor))
        return nullptr;
    return std::make_unique<XImagePresenter>(w, attributes);
}

} // namespace dl::platform::x11

// The game has no text entry: it reads key presses, never composed text. SDL
// 2 opens an X input method at start-up all the same and has no setting
// against it, and libX11 then parses the locale's whole Compose table (half
// a megabyte for en_US.UTF-8, some 15 ms of the first frame's wait). What
// libX11 itself listens to (XMODIFIERS, XCOMPOSEFILE, the locale) are
// environment variables, which every program the game starts would inherit.
// So the game answers the request itself, as an X server with no input
// method would: SDL then looks keys up without one, as it does there. This
// stands in for libX11's function wherever SDL is linked to libX11 (as
// Debian builds it); an SDL that opens libX11 by itself gets the library's
// own, and only the time is lost. Without one, X types only Latin-1 text:
// the platform lets the keys of other characters stand for themselves.
extern "C" XIM XOpenIM(Display*, _XrmHashBucketRec*, char*, char*) {
    dl::platform::x11::input_method_was_refused = true;
    return nullptr;
}
