// SPDX-License-Identifier: MIT
// The game as the benchmarks run it: the program's own windows, pictures and
// event loop over the X11 platform, seen through a RecordingPlatform. The
// shipped program takes no command line, so this variant is a program of its
// own; its one argument says what to measure:
//
//   menu      starts straight at the main menu (the splash is skipped) and
//             plays on until SIGTERM.
//   play      starts as the shipped program does, at the splash, for a
//             player (the benchmark's XTEST input) to play through. When the
//             program ends it prints "turn <ns> <event>" for every stretch
//             of 1 ms or more that the event loop spent away from its wait,
//             with the event that began it ("timers" when a deadline did),
//             and "turns <count>".
//
// The menu and play modes also print "moment <what> <ns>" as the start-up
// goes: main (the program's own code begins), platform (the X connection and
// the window system set up), fonts (found and opened), then each window's
// creation (create), first present (present) and showing (show), and the
// music's start (music) and playing (music-playing).
//   walks N   starts at the room and walks to the door N times, loading the
//             room afresh for each walk; the click on the door is an injected
//             event. Prints "click <walk> <ns>" and "tick <walk> <row> <ns>"
//             for every row of the walk chain.
//
// Times are CLOCK_MONOTONIC nanoseconds.

#include "app/failure_report.h"
#include "bench/clock.h"
#include "bench/recording_platform.h"
#include "game/main_menu.h"
#include "game/room.h"
#include "game/window_list.h"
#include "platform/x11/process_start.h"
#include "platform/x11/x11_platform.h"
#include "ui/application.h"

#include <array>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dl::bench {
namespace {

bool is_window(ui::Application& app, std::string_view name, platform::WindowHandle handle) {
    ui::Form* form = app.existing_form(name);
    return form && form->loaded() && form->window().handle() == handle;
}

void show_menu(ui::Script& app) {
    app.show("frmMainMenu");
}
void show_room(ui::Script& app) {
    app.show("frmDemo1");
}

void end_with_quit(RecordingPlatform& platform) {
    platform.inject({.type = platform::PlatformEvent::Type::quit});
}

// --- The walks ----------------------------------------------------------------------

// The walk chain's timers, row 1 first.
constexpr auto& chain_timers = game::walk_timers;

// A point on the door hotspot, inside lblDoorwayTrigger (151..224 x 233..357).
constexpr platform::PixelPoint door{187, 295};
// How long a freshly shown room stands before the click: long enough for the
// window to be mapped and drawn, as a player would wait.
constexpr std::uint64_t settle_ms = 300;
// How long after the walk's last row the room is loaded again.
constexpr std::uint64_t reset_after_ms = 100;

// Wraps the door's click and the walk chain's ticks in recorders that note
// the time before the game's own handler runs.
class WalkDriver {
  public:
    WalkDriver(RecordingPlatform& platform, int walks) : platform_(platform), walks_(walks) {
        room_controls_.assign(game::frmDemo1.controls.begin(), game::frmDemo1.controls.end());
        wrap_handlers();
        room_ = game::frmDemo1;
        room_.controls = room_controls_;
        auto game = game::window_list();
        windows_.assign(game.begin(), game.end());
        for (auto& window : windows_)
            if (window->name == room_.name)
                window = &room_;
    }
    // The room's table names the recorders inside this driver.
    WalkDriver(const WalkDriver&) = delete;
    WalkDriver& operator=(const WalkDriver&) = delete;

    std::span<const ui::WindowDescription* const> window_list() const { return windows_; }

    void attach(ui::Application& app) {
        app_ = &app;
        platform_.on_present = [this](platform::WindowHandle window, std::int64_t, bool first) {
            if (first && is_window(*app_, "frmDemo1", window))
                platform_.schedule(platform_.now_ms() + settle_ms,
                                   [this, window] { click_door(window); });
        };
    }

    void print(std::ostream& out) const {
        for (const Walk& walk : log_) {
            out << "click " << walk.number << ' ' << walk.click_ns << '\n';
            for (std::size_t row = 0; row < walk.ticks_ns.size(); ++row)
                out << "tick " << walk.number << ' ' << row + 1 << ' ' << walk.ticks_ns[row]
                    << '\n';
        }
    }

  private:
    struct Walk {
        int number = 0;
        std::int64_t click_ns = 0;
        std::vector<std::int64_t> ticks_ns;
    };

    struct ClickRecorder {
        WalkDriver& driver;
        void operator()(ui::Script& app) const { driver.recorded_click(app); }
    };
    struct TickRecorder {
        WalkDriver& driver;
        std::size_t row;
        void operator()(ui::Script& app) const { driver.recorded_tick(row, app); }
    };

    template <std::size_t... Rows>
    std::array<TickRecorder, sizeof...(Rows)> tick_recorders(std::index_sequence<Rows...>) {
        return {TickRecorder{*this, Rows}...};
    }

    void wrap_handlers() {
        for (ui::ControlDescription& control : room_controls_) {
            if (control.name == "lblDoorwayTrigger") {
                game_click_ = control.on_click;
                control.on_click = click_recorder_;
            }
            for (std::size_t row = 0; row < chain_timers.size(); ++row)
                if (control.name == chain_timers[row]) {
                    game_ticks_[row] = control.on_timer;
                    control.on_timer = tick_recorders_[row];
                }
        }
    }

    void recorded_click(ui::Script& app) {
        log_.push_back({int(log_.size()) + 1, monotonic_ns(), {}});
        game_click_(app);
    }

    void recorded_tick(std::size_t row, ui::Script& app) {
        log_.back().ticks_ns.push_back(monotonic_ns());
        game_ticks_[row](app);
        if (row + 1 == chain_timers.size())
            walk_done();
    }

    void walk_done() {
        if (int(log_.size()) >= walks_) {
            end_with_quit(platform_);
            return;
        }
        platform_.schedule(platform_.now_ms() + reset_after_ms, [this] {
            app_->unload("frmInventory");
            app_->unload("frmDemo1");
            app_->show("frmDemo1");
        });
    }

    void click_door(platform::WindowHandle window) {
        using Type = platform::PlatformEvent::Type;
        for (Type type : {Type::mouse_move, Type::mouse_down, Type::mouse_up})
            platform_.inject({.type = type, .window = window, .point = door});
    }

    RecordingPlatform& platform_;
    ui::Application* app_ = nullptr;
    int walks_;
    ClickRecorder click_recorder_{*this};
    std::array<TickRecorder, chain_timers.size()> tick_recorders_ =
        tick_recorders(std::make_index_sequence<chain_timers.size()>{});
    std::vector<ui::ControlDescription> room_controls_;
    ui::WindowDescription room_;
    std::vector<const ui::WindowDescription*> windows_;
    ui::Handler game_click_;
    std::array<ui::Handler, chain_timers.size()> game_ticks_{};
    std::vector<Walk> log_;
};

// --- The play-through ------------------------------------------------------------

std::string_view event_name(std::optional<platform::PlatformEvent::Type> type) {
    using Type = platform::PlatformEvent::Type;
    if (!type)
        return "timers";
    switch (*type) {
    case Type::mouse_down:
        return "mouse-down";
    case Type::mouse_up:
        return "mouse-up";
    case Type::mouse_move:
        return "mouse-move";
    case Type::mouse_leave:
        return "mouse-leave";
    case Type::key_ascii:
        return "key";
    case Type::key_tab:
        return "tab";
    case Type::close_request:
        return "close-request";
    case Type::quit:
        return "quit";
    case Type::expose:
        return "expose";
    case Type::moved:
        return "moved";
    case Type::screen_changed:
        return "screen-changed";
    }
    return "other";
}

void print_turns(const std::vector<RecordingPlatform::Turn>& turns, std::ostream& out) {
    constexpr std::int64_t worth_noting_ns = 1'000'000;
    for (const auto& turn : turns)
        if (turn.ns >= worth_noting_ns)
            out << "turn " << turn.ns << ' ' << event_name(turn.began_with) << '\n';
    out << "turns " << turns.size() << std::endl;
}

int usage() {
    std::cerr << "usage: driftlantern-bench menu | play | walks N\n";
    return 2;
}

int run(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const int walks = mode == "walks" && argc > 2 ? std::stoi(argv[2]) : 0;
    if (mode != "menu" && mode != "play" && !(mode == "walks" && walks > 0))
        return usage();

    const auto moment = [](std::string_view what) {
        std::cout << "moment " << what << ' ' << monotonic_ns() << std::endl;
    };
    if (mode != "walks")
        moment("main");
    // As the program's own main does, with the platform seen through the recorder.
    const auto settled = platform::settle_process_while_alone();
    auto font_lookup = ui::prepare_font_lookup();
    ui::PicturesAhead first_pictures(
        {mode == "menu" ? &game::frmMainMenu : &game::first_window()});
    platform::X11Platform x11(settled);
    font_lookup.wait();
    RecordingPlatform platform(x11);
    if (mode == "walks") {
        WalkDriver driver(platform, walks);
        ui::Application app(platform, driver.window_list());
        app.toolkit().fonts().check_installed();
        driver.attach(app);
        const int status = app.run(show_room);
        driver.print(std::cout);
        return status;
    }
    moment("platform");
    ui::Application app(platform, game::window_list(), std::move(first_pictures));
    app.toolkit().fonts().check_installed();
    moment("fonts");
    platform.on_call = moment;
    platform.on_present = [&](platform::WindowHandle, std::int64_t, bool first) {
        if (first)
            moment("present");
    };
    if (mode == "play") {
        const int status = app.run(game::start_up);
        platform.end_turns();
        print_turns(platform.turns(), std::cout);
        return status;
    }
    return app.run(show_menu);
}

} // namespace
} // namespace dl::bench

int main(int argc, char** argv) {
    using namespace dl;
    try {
        return bench::run(argc, argv);
    } catch (...) {
        std::cerr << "driftlantern-bench: " << app::what_failed(std::current_exception()) << "\n";
    }
    return 1;
}
