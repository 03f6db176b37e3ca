#include "platform/sdl/session_bus.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace dl::platform {

namespace {

constexpr int longest_wait_ms = 1000;

// A bus's local socket: a path, or a name in the abstract namespace.
struct SocketName {
    std::string name;
    bool abstract = false;
};

// The value of `key` in one address ("unix:path=/run/user/1000/bus,guid=..."),
// its %-escapes undone.
std::optional<std::string> address_value(std::string_view address, std::string_view key) {
    const std::string wanted = std::string(key) + "=";
    for (std::size_t at = address.find(':') + 1; at != 0 && at < address.size();) {
        const std::size_t end = std::min(address.find(',', at), address.size());
        const std::string_view pair = address.substr(at, end - at);
        if (pair.substr(0, wanted.size()) == wanted) {
            std::string value;
            const std::string_view escaped = pair.substr(wanted.size());
            for (std::size_t n = 0; n < escaped.size(); ++n) {
                if (escaped[n] == '%' && n + 2 < escaped.size()) {
                    value += char(
                        std::strtol(std::string(escaped.substr(n + 1, 2)).c_str(), nullptr, 16));
                    n += 2;
                } else {
                    value += escaped[n];
                }
            }
            return value;
        }
        at = end + 1;
    }
    return std::nullopt;
}

// The first address libdbus would try, when it is a local socket.
std::optional<SocketName> session_bus_socket() {
    const char* addresses = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!addresses) {
        const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime_dir)
            return std::nullopt;
        return SocketName{std::string(runtime_dir) + "/bus"};
    }
    const std::string_view first(addresses, std::strcspn(addresses, ";"));
    if (first.substr(0, 5) != "unix:")
        return std::nullopt;
    if (auto path = address_value(first, "path"))
        return SocketName{*path};
    if (auto name = address_value(first, "abstract"))
        return SocketName{*name, true};
    return std::nullopt;
}

// Whether the bus at `where` answers the first line of its greeting within
// the wait. A socket nobody listens on counts as answered: libdbus finds
// that out at once by itself.
bool answers_in_time(const SocketName& where) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = where.abstract ? 1 : 0;
    if (where.name.size() + offset >= sizeof(address.sun_path))
        return true;
    std::memcpy(address.sun_path + offset, where.name.data(), where.name.size());
    const int bus = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (bus < 0)
        return true;
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + where.name.size() +
                                  (where.abstract ? 0 : 1));
    bool answered = true;
    if (connect(bus, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        // The greeting every client begins with: a zero byte, then the
        // request to be known by the user id the socket already tells.
        char uid[32];
        std::snprintf(uid, sizeof uid, "%u", unsigned(getuid()));
        std::string hello("\0AUTH EXTERNAL ", 15);
        for (const char* digit = uid; *digit; ++digit) {
            hello += "0123456789abcdef"[(*digit >> 4) & 0xF];
            hello += "0123456789abcdef"[*digit & 0xF];
        }
        hello += "\r\n";
        pollfd reply{.fd = bus, .events = POLLIN, .revents = 0};
        answered = send(bus, hello.data(), hello.size(), MSG_NOSIGNAL) != ssize_t(hello.size()) ||
                   poll(&reply, 1, longest_wait_ms) != 0;
    }
    close(bus);
    return answered;
}

} // namespace

void pass_over_a_silent_session_bus() {
    const auto bus = session_bus_socket();
    if (bus && !answers_in_time(*bus))
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

} // namespace dl::platform
