// SPDX-License-Identifier: MIT
#include "platform/x11/process_start.h"

#include "platform/sdl/sdl_music.h"
#include "platform/x11/ending.h"

#include <dirent.h>
#include <malloc.h>

#include <cstdlib>
#include <filesystem>

#include <stdexcept>
#include <string>

namespace dl::platform {

namespace {

// ThreadSanitizer's runtime keeps a thread of its own beside the program's.
#if defined(__SANITIZE_THREAD__)
constexpr int threads_not_ours = 1;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr int threads_not_ours = 1;
#else
constexpr int threads_not_ours = 0;
#endif
#else
constexpr int threads_not_ours = 0;
#endif

// How many threads the process has, as the kernel lists them; none where
// /proc cannot tell.
int threads_running() {
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return 0;
    int count = 0;
    while (const dirent* task = readdir(tasks))
        if (task->d_name[0] != '.')
            ++count;
    closedir(tasks);
    return count;
}

bool settled = false;

// Blocks from this size on are the system's own pages, given back the
// moment they are freed. Left to itself the allocator raises the size each
// time such a block is freed, up to 32 MiB: a window's pictures (4.7 MiB at
// 2x, 18.75 MiB at 4x) then come from the allocator's heaps and, freed with
// the window, stay in the process for good, in some runs and not others.
constexpr int large_block_bytes = 128 * 1024;

} // namespace

void give_large_blocks_back() {
    mallopt(M_MMAP_THRESHOLD, large_block_bytes);
}

void keep_session_bus_from_being_launched() {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        return;
    // The user's bus, which libdbus finds by itself.
    const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
    std::error_code no_bus;
    if (runtime_dir &&
        std::filesystem::is_socket(std::filesystem::path(runtime_dir) / "bus", no_bus))
        return;
    // An address of no transport: the lookup fails at once.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

SettledProcess settle_process_while_alone() {
    if (settled)
        return {};
    if (const int threads = threads_running(); threads > 1 + threads_not_ours)
        throw std::logic_error("the process was settled with " + std::to_string(threads) +
                               " threads running, where it must be alone");
    keep_session_bus_from_being_launched();
    // What sound mixers show for the game's music; a setting of the
    // player's own stands.
    setenv("SDL_APP_NAME", "Skerrymoor: Driftlantern", 0);
    keep_audio_drivers_quiet();
    give_large_blocks_back();
    take_charge_of_ending();
    settled = true;
    return {};
}

} // namespace dl::platform
