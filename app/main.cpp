// SPDX-License-Identifier: MIT
// Skerrymoor: Driftlantern, version 0.01.
#include "app/command_line.h"
#include "app/failure_report.h"
#include "app/play_aids.h"
#include "app/standard_streams.h"
#include "app/thread_stacks.h"
#include "game/window_list.h"
#include "platform/x11/ending.h"
#include "platform/x11/process_start.h"
#include "platform/x11/x11_platform.h"
#include "ui/application.h"

#include <sys/resource.h>

#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// Below this much address space a library the game starts (fontconfig,
// GLib, the synthesiser) runs out of memory inside itself, where it crashes
// or fills the terminal instead of failing; the game looks first. The most
// the game takes is its music from an SF3 soundfont, whose samples
// FluidSynth unpacks into memory, at 4x: that played at 320 MiB and crashed
// inside the synthesiser at 256.
constexpr rlim_t least_address_space = rlim_t{384} << 20;

void refuse_too_small_an_address_space() {
    rlimit address_space{};
    if (getrlimit(RLIMIT_AS, &address_space) != 0 || address_space.rlim_cur == RLIM_INFINITY ||
        address_space.rlim_cur >= least_address_space)
        return;
    throw std::runtime_error("out of memory: the address space is limited to " +
                             std::to_string(address_space.rlim_cur >> 20) +
                             " MiB (ulimit -v), and the game needs " +
                             std::to_string(least_address_space >> 20) + " MiB");
}

// The game itself, once the command line has asked for it.
int play(const dl::app::PlayOptions& options) {
    using namespace dl;
    app::make_standard_streams_safe();
    try {
        refuse_too_small_an_address_space();
        app::give_threads_their_stacks();
        app::share_memory_pools();
        const auto settled = platform::settle_process_while_alone();
        // Fontconfig reads its caches, and the first window's pictures are
        // decoded, while the display is opened.
        auto font_lookup = ui::prepare_font_lookup();
        ui::PicturesAhead first_pictures({&game::first_window()});
        platform::X11Platform platform(settled, {.sound = options.sound, .scale = options.scale});
        ui::PlayAids aids = app::play_aids_asked(options, platform, std::cerr);
        font_lookup.wait();
        ui::Application app(platform, game::window_list(), std::move(first_pictures),
                            std::move(aids));
        app.toolkit().fonts().check_installed();
        const int status = app.run(game::start_up);
        // The windows have gone; the music, the cursors and the display are
        // closed on the way out, but never for longer than the grace.
        platform::end_within_grace(status);
        return status;
    } catch (...) {
        std::cerr << "driftlantern: " << app::what_failed(std::current_exception()) << "\n";
    }
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    auto command = dl::app::read_command_line({argv + 1, argv + argc}, std::cout, std::cerr);
    if (command.exit_status)
        return *command.exit_status;
    dl::app::read_keyboard_variable(command.options, std::getenv("DRIFTLANTERN_KEYBOARD"));
    return play(command.options);
}
