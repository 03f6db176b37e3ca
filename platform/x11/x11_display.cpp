// SPDX-License-Identifier: MIT
#include "platform/x11/x11_display.h"

#include "platform/platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace dl::platform::x11 {

namespace {

// The connection takes a descriptor; short of one, XCB would say only that
// the display cannot be reached.
void need_a_descriptor_for_the_display() {
    const int probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (probe >= 0) {
        close(probe);
        return;
    }
    throw PlatformError(std::string("cannot open a window: ") + std::strerror(errno) +
                        " (too few file descriptors are allowed for the display)");
}

// Why no window could be opened, in the player's terms.
std::string unreachable_display() {
    // DISPLAY goes first because connect_to_display tries X alone: with both variables set, the
    // message names the X display.
    const std::string x_display = display_name();
    if (!x_display.empty())
        return "cannot reach the X display " + x_display;
    const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
    if (wayland_display && *wayland_display)
        return std::string("cannot reach the Wayland display ") + wayland_display;
    return "no display (is DISPLAY or WAYLAND_DISPLAY set?)";
}

// Whether libXau may read the authority file: a missing one it finds
// nothing in; only a regular file has an end it reaches soon.
bool authority_file_is_safe_to_read() {
    constexpr off_t largest = 1 << 20;
    std::string path;
    if (const char* named = std::getenv("XAUTHORITY"); named && *named)
        path = named;
    else if (const char* home = std::getenv("HOME"); home && *home)
        path = std::string(home) + "/.Xauthority";
    else
        return true;
    struct stat file {};
    if (stat(path.c_str(), &file) != 0)
        return true;
    // stat follows links, so a link to a regular file passes and a link to a device does not. A
    // device can report a size of 0, so the size alone would not tell.
    return S_ISREG(file.st_mode) && file.st_size <= largest;
}

// The code is the index, so the names must keep the protocol's order: 3 gives BadWindow, 17
// BadImplementation, and 18 or more the last text.
const char* error_name(std::uint8_t code) {
    static const char* const names[] = {
        "Success",  "BadRequest", "BadValue",    "BadWindow", "BadPixmap", "BadAtom",
        "BadCursor", "BadFont",   "BadMatch",    "BadDrawable", "BadAccess", "BadAlloc",
        "BadColor", "BadGC",      "BadIDChoice", "BadName",   "BadLength", "BadImplementation"};
    return code < std::size(names) ? names[code] : "an extension's error";
}

// "name" or "name: value" lines, the resource's value.
std::string resource_value(const std::string& resources, const std::string& name) {
    std::istringstream lines(resources);
    // The first line that fits wins. rfind held to position 0 tests just the line's start, and the
    // colon keeps a longer name that begins alike from passing for the one asked for.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(name + ":", 0) == 0) {
            const std::size_t start = line.find_first_not_of(" \t", name.size() + 1);
            return start == std::string::npos ? "" : line.substr(start);
        }
    return "";
}

std::vector<std::string> cursor_path() {
    std::string path = "~/.local/share/icons:~/.icons:/usr/share/icons:/usr/share/pixmaps:"
                       "/usr/X11R6/lib/X11/icons";
    if (const char* named = std::getenv("XCURSOR_PATH"); named && *named)
        path = named;
    const char* home = std::getenv("HOME");
    std::vector<std::string> folders;
    std::istringstream parts(path);
    for (std::string folder; std::getline(parts, folder, ':');) {
        // The tilde is cut and the slash stays: with HOME=/home/player, "~/.icons" becomes
        // "/home/player/.icons".
        if (folder.rfind("~/", 0) == 0)
            folder = std::string(home ? home : "") + folder.substr(1);
        folders.push_back(folder);
    }
    return folders;
}

// Nothing there, or a regular file.
bool absent_or_regular(const std::string& path) {
    struct stat file {};
    return stat(path.c_str(), &file) != 0 || S_ISREG(file.st_mode);
}

// The themes an index names on its Inherits line, read within a bound.
std::vector<std::string> inherited_themes(const std::string& index) {
    constexpr std::size_t largest = 64 << 10;
    std::ifstream file(index);
    std::string text(largest, '\0');
    file.read(text.data(), std::streamsize(text.size()));
    // A short or missing file gives fewer bytes than asked for, down to none; the zeros left over
    // must not pass for text.
    text.resize(std::size_t(file.gcount()));
    std::vector<std::string> themes;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Inherits", 0) == 0 && line.find('=') != std::string::npos) {
            std::istringstream names(line.substr(line.find('=') + 1));
            for (std::string name; std::getline(names, name, ',');) {
                // "Inherits=one, two\r" yields "one" and "two". A name of blanks alone is erased
                // whole here; the next line then finds npos, which plus 1 is 0, and the empty name
                // is skipped.
                name.erase(0, name.find_first_not_of(" \t"));
                name.erase(name.find_last_not_of(" \t\r") + 1);
                if (!name.empty())
                    themes.push_back(name);
            }
        }
    return themes;
}

} // namespace

// Walks a list of themes that grows as it goes: the index found in a folder adds the themes it
// inherits from at the end. One file of the wrong kind ends the walk with false.
bool cursor_theme_is_safe_to_read(const std::string& resources) {
    std::string theme = resource_value(resources, "Xcursor.theme");
    if (const char* named = std::getenv("XCURSOR_THEME"); named && *named)
        theme = named;
    std::vector<std::string> themes{theme.empty() ? "default" : theme};
    // Repeats are not filtered out, so two themes that inherit from each other would feed the list
    // forever; the bound ends the walk after 16 entries.
    constexpr std::size_t most_themes = 16;
    for (std::size_t at = 0; at < themes.size() && at < most_themes; ++at)
        for (const std::string& folder : cursor_path()) {
            const std::string base = folder + "/" + themes[at];
            const std::string index = base + "/index.theme";
            if (!absent_or_regular(index) || !absent_or_regular(base + "/cursors/left_ptr"))
                return false;
            // Reached once the index is known to be absent or a regular file: opening a FIFO here
            // would block.
            for (std::string& inherited : inherited_themes(index))
                themes.push_back(std::move(inherited));
        }
    return true;
}

std::string display_name() {
    const char* name = std::getenv("DISPLAY");
    return name ? name : "";
}

// The caller owns the connection and must end it with xcb_disconnect. The descriptor probe comes
// first, or its reason would be lost behind the general message.
xcb_connection_t* connect_to_display(int& screen) {
    need_a_descriptor_for_the_display();
    if (display_name().empty())
        throw PlatformError("cannot open a window: " + unreachable_display());
    xcb_connection_t* connection = nullptr;
    if (authority_file_is_safe_to_read()) {
        connection = xcb_connect(nullptr, &screen);
    } else {
        // A record given outright, even an empty one, keeps XCB from asking libXau, which would
        // read the file. The server then decides whether to admit a client that shows no
        // authority.
        xcb_auth_info_t none{};
        connection = xcb_connect_to_display_with_auth_info(nullptr, &none, &screen);
    }
    // xcb_connect reports failure through the connection it returns, not by null, and a failed
    // connection must be given back too.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        throw PlatformError("cannot open a window: " + unreachable_display());
    }
    return connection;
}

bool about_a_vanished_window(const xcb_generic_error_t& error) {
    switch (error.error_code) {
    case XCB_WINDOW:
    case XCB_DRAWABLE:
        return true;
    // SetInputFocus draws a Match error when its window is not viewable. From another request,
    // Match means that the request itself does not fit, and it is not excused.
    case XCB_MATCH:
        return error.major_code == XCB_SET_INPUT_FOCUS;
    default:
        return false;
    }
}

std::string error_line(const xcb_generic_error_t& error) {
    return "the X server refused a request of the game's: " +
           std::string(error_name(error.error_code)) + " (request " +
           std::to_string(int(error.major_code)) + "." + std::to_string(int(error.minor_code)) +
           ")";
}

} // namespace dl::platform::x11
