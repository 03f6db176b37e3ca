// SPDX-License-Identifier: MIT
#include "bench/x_screen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "bench/clock.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace dl::bench {

namespace {

// Times when another process's window first shows its finished picture, and sends that program
// pointer, button and key input. One Connection holds the display, the shared-memory image and the
// noted screen that the methods work on. note_screen has to run before the window appears, because
// await_finished_frame compares the window with what lay beneath it. That wait finds the window,
// reads it back again and again, and picks the time from the pictures it gathered.
constexpr std::uint32_t rgb_mask = 0x00FFFFFF;

// A request about a window that has just gone (the splash as the menu
// comes) fails; the watch then looks for the window again.
bool request_failed = false;
// Xlib's default handler would end the process. Callers clear the flag, make a request that waits
// for its reply, then read the flag.
int note_failure(Display*, XErrorEvent*) {
    request_failed = true;
    return 0;
}

} // namespace

// Compares only the pixels lit in the finished picture, so a large black background cannot
// outweigh missing content. The size check also keeps the shared index in range.
bool shows_finished(const Frame& frame, const Frame& finished) {
    if (frame.width != finished.width || frame.height != finished.height)
        return false;
    std::size_t lit = 0, wrong = 0;
    for (std::size_t at = 0; at < finished.pixels.size(); ++at)
        if (finished.pixels[at] & rgb_mask) {
            ++lit;
            wrong += (frame.pixels[at] & rgb_mask) != (finished.pixels[at] & rgb_mask);
        }
    // Up to 2 percent may differ: of 1000 lit pixels 20 wrong ones pass (20 * 50 = 1000), 21 do
    // not. An all-black finished picture matches nothing.
    return lit > 0 && wrong * 50 <= lit;
}

// Comparing the picture with itself fails only when it has no lit pixel, so the first test rules
// out a black window and the second one that still shows the old screen.
bool own_picture(const Frame& picture, const Frame& old_screen) {
    return shows_finished(picture, picture) && !shows_finished(old_screen, picture);
}

// The last picture is the reference and also the fallback when no earlier one comes close enough
// to it.
std::size_t first_finished(std::span<const Frame> pictures) {
    for (std::size_t at = 0; at + 1 < pictures.size(); ++at)
        if (shows_finished(pictures[at], pictures.back()))
            return at;
    return pictures.empty() ? 0 : pictures.size() - 1;
}

struct XScreen::Connection {
    Display* display = nullptr;
    Window root = 0;
    Atom pid_atom = 0, name_atom = 0, utf8_atom = 0;
    // One shared-memory image, made anew when the window's size changes.
    XImage* image = nullptr;
    // Describes a live segment only while image is set.
    XShmSegmentInfo segment{};
    Frame noted_screen;

    // The server lets go of the segment before it is unmapped and removed here. Clearing image
    // makes a second call do nothing.
    void drop_image() {
        if (!image)
            return;
        XShmDetach(display, &segment);
        XDestroyImage(image);
        shmdt(segment.shmaddr);
        shmctl(segment.shmid, IPC_RMID, nullptr);
        image = nullptr;
    }
};

// The destructor does not run when a constructor throws, so each failure path releases what was
// made so far.
XScreen::XScreen() : x_(new Connection) {
    x_->display = XOpenDisplay(nullptr);
    if (!x_->display) {
        delete x_;
        throw std::runtime_error("cannot open the X display");
    }
    if (!XShmQueryExtension(x_->display)) {
        XCloseDisplay(x_->display);
        delete x_;
        throw std::runtime_error("the X server has no MIT-SHM, needed to read windows back");
    }
    // The handler applies to the whole process, not just to this display.
    XSetErrorHandler(note_failure);
    x_->root = DefaultRootWindow(x_->display);
    // The server says when a top-level window is mapped, so the watch for a
    // window that is not there yet asks it nothing meanwhile: the program
    // being timed opens its display and its window without the runner's
    // requests queued before its own.
    XSelectInput(x_->display, x_->root, SubstructureNotifyMask);
    // False creates the atom if no client has used the name yet, so the value is usable before the
    // timed program starts.
    x_->pid_atom = XInternAtom(x_->display, "_NET_WM_PID", False);
    x_->name_atom = XInternAtom(x_->display, "_NET_WM_NAME", False);
    x_->utf8_atom = XInternAtom(x_->display, "UTF8_STRING", False);
}

XScreen::~XScreen() {
    x_->drop_image();
    XCloseDisplay(x_->display);
    delete x_;
}

// Looks at direct children of the root, so the attributes' x and y are screen coordinates, as
// beneath needs them.
std::optional<WindowPlace> XScreen::find_window(pid_t pid, const std::string& title_part) {
    Display* display = x_->display;
    Window root_back = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, x_->root, &root_back, &parent, &children, &count))
        return std::nullopt;
    std::optional<WindowPlace> found;
    // Gives a property as text: a single cardinal in decimal, 8-bit data as it stands, and an
    // empty string when it is absent or of another type.
    const auto property = [&](Window window, Atom name, Atom type) {
        Atom actual = 0;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        std::string value;
        if (XGetWindowProperty(display, window, name, 0, 1024, False, type, &actual, &format,
                               &items, &left, &data) == Success &&
            data) {
            // Xlib hands over 32-bit items as C longs, even where a long has 64 bits.
            if (type == XA_CARDINAL && format == 32 && items == 1)
                value = std::to_string(*reinterpret_cast<unsigned long*>(data));
            else if (format == 8)
                value.assign(reinterpret_cast<char*>(data), items);
            XFree(data);
        }
        return value;
    };
    // Front-most first: the last child is on top.
    for (unsigned at = count; at-- > 0 && !found;) {
        request_failed = false;
        XWindowAttributes attributes{};
        // A window may vanish after the tree was listed; it is then skipped like an unmapped one.
        if (!XGetWindowAttributes(display, children[at], &attributes) || request_failed ||
            attributes.map_state != IsViewable)
            continue;
        if (property(children[at], x_->pid_atom, XA_CARDINAL) != std::to_string(pid))
            continue;
        if (property(children[at], x_->name_atom, x_->utf8_atom).find(title_part) ==
            std::string::npos)
            continue;
        found = WindowPlace{children[at], attributes.x, attributes.y, attributes.width,
                            attributes.height};
    }
    if (children)
        XFree(children);
    return found;
}

std::optional<Frame> XScreen::read_back(const WindowPlace& window) {
    Display* display = x_->display;
    Connection& x = *x_;
    // The image is reused while the size stays the same, so repeated glances need no new segment.
    if (!x.image || x.image->width != window.width || x.image->height != window.height) {
        x.drop_image();
        Visual* visual = DefaultVisual(display, DefaultScreen(display));
        x.image =
            XShmCreateImage(display, visual, DefaultDepth(display, DefaultScreen(display)), ZPixmap,
                            nullptr, &x.segment, unsigned(window.width), unsigned(window.height));
        if (!x.image || x.image->bits_per_pixel != 32)
            throw std::runtime_error("the X screen is not 24-bit colour in 32-bit pixels");
        x.segment.shmid = shmget(
            IPC_PRIVATE, std::size_t(x.image->bytes_per_line) * x.image->height, IPC_CREAT | 0600);
        x.segment.shmaddr = x.image->data = static_cast<char*>(shmat(x.segment.shmid, nullptr, 0));
        x.segment.readOnly = False;
        XShmAttach(display, &x.segment);
    }
    request_failed = false;
    // The call waits for the server's answer, so an error has reached note_failure by the time the
    // flag is read.
    if (!XShmGetImage(display, window.id, x.image, 0, 0, AllPlanes) || request_failed)
        return std::nullopt;
    Frame frame{window.width, window.height, {}};
    frame.pixels.resize(std::size_t(window.width) * std::size_t(window.height));
    for (int row = 0; row < window.height; ++row) {
        // Rows are bytes_per_line apart, which may be more than the width needs, so each is copied
        // on its own.
        const auto* line =
            reinterpret_cast<const std::uint32_t*>(x.image->data + row * x.image->bytes_per_line);
        std::copy(line, line + window.width,
                  frame.pixels.begin() + std::ptrdiff_t(row) * window.width);
    }
    return frame;
}

// Reads the root window as if it were an ordinary window of the screen's size.
void XScreen::note_screen() {
    Display* display = x_->display;
    const WindowPlace screen{x_->root, 0, 0, DisplayWidth(display, DefaultScreen(display)),
                             DisplayHeight(display, DefaultScreen(display))};
    auto frame = read_back(screen);
    if (!frame)
        throw std::runtime_error("cannot read the screen back");
    x_->noted_screen = std::move(*frame);
}

namespace {
// What the noted screen showed where `window` now is.
Frame beneath(const Frame& screen, const WindowPlace& window) {
    // Has the window's own size, so it can be compared pixel by pixel. Places off the screen count
    // as black: with window.x = -2 the first two columns are 0 and the third is screen column 0.
    Frame part{window.width, window.height, {}};
    part.pixels.reserve(std::size_t(window.width) * std::size_t(window.height));
    for (int y = window.y; y < window.y + window.height; ++y)
        for (int x = window.x; x < window.x + window.width; ++x)
            part.pixels.push_back(
                x >= 0 && y >= 0 && x < screen.width && y < screen.height
                    ? screen.pixels[std::size_t(y) * std::size_t(screen.width) + std::size_t(x)]
                    : 0);
    return part;
}
} // namespace

// Map events left from earlier windows would otherwise end the next wait at once.
void XScreen::forget_reported_maps() {
    XEvent event;
    while (XPending(x_->display))
        XNextEvent(x_->display, &event);
}

// Returns on the map of any top-level window, so the caller must search again to learn whether it
// is the wanted one.
bool XScreen::await_reported_map(std::int64_t give_up) {
    Display* display = x_->display;
    for (std::int64_t now = monotonic_ns(); now < give_up; now = monotonic_ns()) {
        // Events already read into Xlib's queue no longer make the socket readable, so the queue
        // is emptied before polling.
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify)
                return true;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        // The added millisecond keeps the last stretch from spinning: with 400,000 ns left the
        // division gives 0, and poll would return immediately.
        poll(&connection, 1, int((give_up - now) / 1'000'000) + 1);
    }
    return false;
}

// Keeps each changed picture with the time it was seen. Once the last has stood for settle_ms, the
// result is the time of the earliest picture that matches it, so the settling time is not counted.
// With pictures at 100, 140 and 150 ms and the second already close to the third, the answer is
// 140 ms.
std::int64_t XScreen::await_finished_frame(pid_t pid, const std::string& title_part, int settle_ms,
                                           int timeout_ms, std::chrono::microseconds glance) {
    const std::int64_t give_up = monotonic_ns() + std::int64_t(timeout_ms) * 1'000'000;
    // Done before the first search, so a window mapped after that search still has its event
    // waiting.
    forget_reported_maps();
    const std::int64_t settle_ns = std::int64_t(settle_ms) * 1'000'000;
    std::vector<Frame> pictures;
    std::vector<std::int64_t> first_seen;
    std::optional<WindowPlace> window;
    Frame old_screen;
    for (std::int64_t now = monotonic_ns(); now < give_up; now = monotonic_ns()) {
        if (!window) {
            window = find_window(pid, title_part);
            if (!window) {
                await_reported_map(give_up);
                continue;
            }
            // Taken anew for each window found, since the next may lie elsewhere or differ in
            // size.
            old_screen = beneath(x_->noted_screen, *window);
        }
        if (window) {
            if (auto frame = read_back(*window)) {
                // Any changed pixel restarts the settling time; the 2 percent tolerance applies
                // only when choosing the earliest match.
                if (pictures.empty() || *frame != pictures.back()) {
                    pictures.push_back(std::move(*frame));
                    first_seen.push_back(now);
                }
            } else {
                window.reset(); // gone, or changed: look again
            }
        }
        // A window still black, or still showing what was beneath it, is not
        // finished, however long it stays so.
        if (!pictures.empty() && own_picture(pictures.back(), old_screen) &&
            now - first_seen.back() >= settle_ns)
            return first_seen[first_finished(pictures)];
        std::this_thread::sleep_for(glance);
    }
    throw std::runtime_error("no finished picture of the window \"" + title_part +
                             "\" of process " + std::to_string(pid) + " within " +
                             std::to_string(timeout_ms) + " ms");
}

// Coordinates are absolute, on the screen the pointer is on (-1). The time is taken before
// sending, so a measured delay includes delivery.
std::int64_t XScreen::move_pointer(int x, int y) {
    const std::int64_t sent = monotonic_ns();
    XTestFakeMotionEvent(x_->display, -1, x, y, CurrentTime);
    // Xlib buffers requests; without the flush the event could wait for a later call.
    XFlush(x_->display);
    return sent;
}

// Sends a press or a release of button 1, so a click takes two calls.
std::int64_t XScreen::button(bool down) {
    const std::int64_t sent = monotonic_ns();
    XTestFakeButtonEvent(x_->display, 1, down ? True : False, CurrentTime);
    XFlush(x_->display);
    return sent;
}

std::int64_t XScreen::key(const char* key_name, bool down) {
    // Looked up before the clock is read, so the lookup adds nothing to the measured delay. An
    // unknown name or a key missing from the keyboard gives 0.
    const KeyCode code = XKeysymToKeycode(x_->display, XStringToKeysym(key_name));
    if (code == 0)
        throw std::runtime_error(std::string("no key ") + key_name + " on this keyboard");
    const std::int64_t sent = monotonic_ns();
    XTestFakeKeyEvent(x_->display, code, down ? True : False, CurrentTime);
    XFlush(x_->display);
    return sent;
}

} // namespace dl::bench
