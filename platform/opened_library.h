// SPDX-License-Identifier: MIT
// A library of the desktop's opened only when the game first needs it rather
// than linked, so that a player who never asks for what it does never loads
// it, and a machine without it still runs the game. Whatever goes wrong
// becomes an `Unavailable` (MusicUnavailable, SpeechUnavailable) that says,
// for the player, which library failed and how.
#pragma once

#include <dlfcn.h>

#include <string>
#include <utility>

namespace dl::platform {

template <typename Unavailable> class OpenedLibrary {
  public:
    // `what` names the library in the player's line: "the speech library".
    OpenedLibrary(std::string name, std::string what)
        : name_(std::move(name)), what_(std::move(what)),
          handle_(dlopen(name_.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (!handle_)
            throw Unavailable(what_ + " would not load: " + std::string(dlerror()));
    }
    OpenedLibrary(const OpenedLibrary&) = delete;
    OpenedLibrary& operator=(const OpenedLibrary&) = delete;
    ~OpenedLibrary() { dlclose(handle_); }

    // From now on the library stays in the process whatever closes it.
    void keep_loaded() const { dlopen(name_.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE); }

    template <typename Function> void find(Function& function, const char* symbol) const {
        find_if_there(function, symbol);
        if (!function)
            throw Unavailable(what_ + " " + name_ + " has no " + symbol);
    }
    // Null when neither the library nor those it brings has `symbol`.
    template <typename Function> void find_if_there(Function& function, const char* symbol) const {
        function = reinterpret_cast<Function>(dlsym(handle_, symbol));
    }

  private:
    std::string name_;
    std::string what_;
    void* handle_;
};

// A member holding a pointer to `function` typed by the library's own
// header, for a table of the functions a backend calls.
#define DL_FUNCTION_POINTER(function) decltype(&::function) function = nullptr;

} // namespace dl::platform
