// SPDX-License-Identifier: MIT
// Runs every benchmark and prints one line per figure, "name: value
// (reference ...)", also writing the lines to the results file. Every
// comparison is of two things measured in the same run, interleaved
// (A, B, A, B, ...), as the ratio of their medians.
//
// Usage: bench_run BUILD_DIR RESULTS_FILE [--runs N] [--walks N]
//                  [--env NAME=VALUE]... [BENCHMARK...]
// where BENCHMARK is first-frame, play (the key to the menu, the click to the
// room, memory and the idle room, with each soundfont), playthrough (the
// longest event wait), room-load, menu-cpu or ticks; all of them when none
// is named. --env sets a variable for every program measured, the
// yardsticks included (a library's setting, say). It expects an X display of its
// own (run it under Xvfb) with the XTEST and MIT-SHM extensions: it reads
// the windows' pixels back and plays the game through the server.

#include "bench/clock.h"
#include "bench/processes.h"
#include "bench/statistics.h"
#include "bench/x_screen.h"
#include "formats/midi_song.h"
#include "game/main_menu.h"
#include "game/splash.h"
#include "platform/sdl/sdl_music.h"
#include "platform/x11/x11_platform.h"
#include "ui/pictures.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace dl::bench {
namespace {

namespace fs = std::filesystem;

struct Settings {
    fs::path build;
    fs::path results;
    fs::path scratch; // audio files and the programs' error output
    int runs = 11;
    int walks = 100;
    // Named in the play figures: the scale the game picks on this screen.
    std::string scale_label = "1x";
    bool append = false;
    // Set for every program under measurement, such as a library's setting.
    std::vector<std::string> environment;
};

std::string fixed(double value, int decimals) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}

// The whole spread of a figure's runs, as "min 4.1, max 6.0".
std::string spread(const std::vector<double>& values, int decimals = 1) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return "min " + fixed(*low, decimals) + ", max " + fixed(*high, decimals);
}

// How steady a ratio is: the middle half of the ratios of each pair, as
// "; pairs 1.08..1.21".
std::string pair_spread(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        ratios.push_back(a[i] / b[i]);
    return "; middle half of the pairs' ratios " + fixed(percentile(ratios, 25), 2) + ".." +
           fixed(percentile(ratios, 75), 2);
}

class Report {
  public:
    Report(const fs::path& file, bool append) : file_(file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file_, append ? std::ios::app : std::ios::trunc);
    }
    void figure(const std::string& name, const std::string& value, const std::string& reference) {
        const std::string line = name + ": " + value + " (reference " + reference + ")";
        std::cout << line << std::endl;
        std::ofstream(file_, std::ios::app) << line << '\n';
    }

  private:
    fs::path file_;
};

void sleep_ms(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::int64_t number_after(const std::string& line, const std::string& word) {
    std::istringstream fields(line);
    std::string field;
    while (fields >> field)
        if (field == word && fields >> field)
            return std::stoll(field);
    throw std::runtime_error("no \"" + word + "\" in \"" + line + "\"");
}

// --- Start-up ---------------------------------------------------------------------

// A start-up: when the first window's finished picture was first read back,
// and the moments the program reported before it, in milliseconds from just
// before the process was created.
struct StartUp {
    double seen_ms = 0;
    std::vector<std::pair<std::string, double>> moments;
};

// "main 4.1, platform 8.0, ..., seen 10.4": the median of each moment over the
// runs, in the order of the first run.
std::string timeline(const std::vector<StartUp>& runs) {
    std::string text;
    const auto add = [&](const std::string& what, const std::vector<double>& ms) {
        const auto [low, high] = std::minmax_element(ms.begin(), ms.end());
        text += (text.empty() ? "" : ", ") + what + " " + fixed(median(ms), 1) + " (" +
                fixed(*low, 1) + ".." + fixed(*high, 1) + ")";
    };
    for (const auto& [what, ignored] : runs.front().moments) {
        std::vector<double> ms;
        for (const StartUp& run : runs)
            for (const auto& [name, at] : run.moments)
                if (name == what)
                    ms.push_back(at);
        add(what, ms);
    }
    std::vector<double> seen;
    for (const StartUp& run : runs)
        seen.push_back(run.seen_ms);
    add("seen", seen);
    return text;
}

// Debian's two General MIDI soundfonts, by their packages, with the menu's
// memory target for each.
struct Soundfont {
    std::string name;
    fs::path file;
    double menu_target_mib;
};
const std::vector<Soundfont> debian_soundfonts{
    {"TimGM6mb", "/usr/share/sounds/sf2/TimGM6mb.sf2", 35},
    {"FluidR3_GM", "/usr/share/sounds/sf2/FluidR3_GM.sf2", 70},
};

class Benchmarks {
  public:
    explicit Benchmarks(Settings settings)
        : s_(std::move(settings)), report_(s_.results, s_.append),
          log_(s_.scratch / "programs.log") {}

    void first_frame();
    void play();
    void playthrough();
    void room_load();
    void ticks();
    void menu_cpu();

  private:
    fs::path program(const std::string& name) const { return s_.build / name; }
    // The targets that depend on the size the game plays at.
    std::string wait_target() const {
        return s_.scale_label == "4x" ? "12" : s_.scale_label == "2x" ? "8" : "6";
    }
    int longest_wait_target_ms() const { return s_.scale_label == "1x" ? 10 : 16; }
    // The C yardsticks, showing one of the game's pictures from its file:
    // the floor in a window of the size given, the minimal program the
    // room's background at the game's scale.
    std::vector<std::string> floor(const std::string& picture, platform::PixelSize window) const {
        return {program("bench/bench_floor_xlib").string(), asset(picture),
                std::to_string(window.width), std::to_string(window.height)};
    }
    std::vector<std::string> minimal_room(int scale) const {
        return {program("bench/bench_minimal_xcb").string(), asset("room_background.jpg"),
                std::to_string(scale)};
    }
    static std::string asset(const std::string& file) {
        return (fs::path(DL_BENCH_ASSET_DIR) / file).string();
    }
    std::vector<std::string> audio_to(const fs::path& file) const {
        std::vector<std::string> environment = s_.environment;
        environment.push_back("SDL_AUDIODRIVER=disk");
        environment.push_back("SDL_DISKAUDIOFILE=" + file.string());
        return environment;
    }
    StartUp to_finished_frame(const std::vector<std::string>& argv,
                              const std::vector<std::string>& environment);
    struct PlayRun;
    PlayRun play_once(const std::string& soundfont);
    struct Shown {
        WindowPlace place;
        std::int64_t seen_ns;
    };
    Shown shown(pid_t pid, const std::string& title_part, int settle_ms = 300,
                std::chrono::microseconds glance = XScreen::close_watch);
    std::int64_t click_at(int x, int y);
    // A click at a point given in the window's pixels at 1x.
    std::int64_t click_in(const WindowPlace& window, int scale, int x, int y) {
        return click_at(window.x + scale * x, window.y + scale * y);
    }
    std::int64_t key_on(const WindowPlace& window, const char* key_name);
    void wait_for_sound(const fs::path& audio);
    double cpu_share_while_playing(Child& player, const fs::path& audio);

    Settings s_;
    Report report_;
    fs::path log_;
    XScreen screen_;
};

StartUp Benchmarks::to_finished_frame(const std::vector<std::string>& argv,
                                      const std::vector<std::string>& environment) {
    std::int64_t started = 0;
    screen_.note_screen();
    Child child(argv, environment, log_, &started);
    const std::int64_t seen = screen_.await_finished_frame(child.pid(), "");
    child.terminate();
    StartUp start_up{ns_to_ms(seen - started), {}};
    std::istringstream output(child.read_all(5'000));
    std::set<std::string> noted;
    for (std::string line; std::getline(output, line);) {
        std::istringstream fields(line);
        std::string kind, what;
        std::int64_t at = 0;
        if (fields >> kind >> what >> at && kind == "moment" && at <= seen &&
            noted.insert(what).second)
            start_up.moments.emplace_back(what, ns_to_ms(at - started));
    }
    return start_up;
}

namespace {
// A window's client area in pixels at 1x, as the game draws it.
platform::PixelSize design_size(const ui::WindowDescription& window) {
    const float twips_per_pixel = ui::PictureScale{}.twips_per_pixel;
    return {ui::control_pixels(window.client_width, twips_per_pixel),
            ui::control_pixels(window.client_height, twips_per_pixel)};
}
} // namespace

void Benchmarks::first_frame() {
    const int rounds = std::max(s_.runs, 21);
    const std::vector<std::string> shipped{program("driftlantern").string()};
    const std::vector<std::string> at_menu{program("driftlantern-bench").string(), "menu"};
    const std::vector<std::string> splash_variant{program("driftlantern-bench").string(), "play"};
    // Each floor shows the picture of the game's window it is set against,
    // in a window of that size.
    const std::vector<std::string> splash_floor =
        floor("splash_logo.jpg", design_size(game::frmSplash));
    const std::vector<std::string> menu_floor =
        floor("mainmenu_background.jpg", design_size(game::frmMainMenu));
    const std::vector<std::string> environment = audio_to("/dev/null");
    std::vector<double> game_ms, menu_ms, splash_floor_ms, menu_floor_ms;
    std::vector<StartUp> splash_steps, menu_steps, floor_steps;
    // The first round warms the page cache and the X server; it is not counted.
    for (int round = -1; round < rounds; ++round) {
        const StartUp game_run = to_finished_frame(shipped, environment);
        const StartUp splash_floor_run = to_finished_frame(splash_floor, environment);
        const StartUp menu_run = to_finished_frame(at_menu, environment);
        const StartUp menu_floor_run = to_finished_frame(menu_floor, environment);
        const StartUp splash_run = to_finished_frame(splash_variant, environment);
        if (round < 0)
            continue;
        game_ms.push_back(game_run.seen_ms);
        splash_floor_ms.push_back(splash_floor_run.seen_ms);
        menu_ms.push_back(menu_run.seen_ms);
        menu_floor_ms.push_back(menu_floor_run.seen_ms);
        splash_steps.push_back(splash_run);
        menu_steps.push_back(menu_run);
        floor_steps.push_back(splash_floor_run);
    }
    const double game = median(game_ms), menu_first = median(menu_ms),
                 splash_floor_first = median(splash_floor_ms),
                 menu_floor_first = median(menu_floor_ms);
    const std::string how =
        " ms from just before the process is created to the first read-back from the X server "
        "of the window's finished picture; medians of " +
        std::to_string(rounds) + " interleaved runs";
    report_.figure("first visible frame against the floor", fixed(game / splash_floor_first, 2),
                   "Xlib and libjpeg-turbo alone (the splash's picture in a window of the "
                   "splash's size, as a background pixmap, mapped) " +
                       fixed(splash_floor_first, 1) + " ms (" + spread(splash_floor_ms) +
                       "), the shipped game's splash " + fixed(game, 1) + " ms (" +
                       spread(game_ms) + ")" + how + pair_spread(game_ms, splash_floor_ms) +
                       "; target at most 1.5");
    report_.figure("first visible menu frame against the floor",
                   fixed(menu_first / menu_floor_first, 2),
                   "the game started straight at the main menu (driftlantern-bench menu, no "
                   "splash) " +
                       fixed(menu_first, 1) + " ms (" + spread(menu_ms) +
                       ") against Xlib and libjpeg-turbo alone showing the menu's background "
                       "in a window of the menu's size " +
                       fixed(menu_floor_first, 1) + " ms (" + spread(menu_floor_ms) + ")" +
                       pair_spread(menu_ms, menu_floor_ms) + "; no target");
    const std::string steps =
        "medians (min..max) of " + std::to_string(rounds) +
        " runs of driftlantern-bench, ms from just before the process is created: main (its own "
        "code begins), platform (the X connection and the window system set up), fonts (found "
        "and opened), create (a window asked for), present (its first frame handed over), show "
        "(mapped), music, music-playing, seen (its finished picture read back); no target";
    report_.figure("start-up steps ms, splash", timeline(splash_steps),
                   "the shipped program's start, as driftlantern-bench play; " + steps);
    report_.figure("start-up steps ms, menu", timeline(menu_steps),
                   "starting straight at the main menu; " + steps);
    report_.figure("start-up steps ms, floor", timeline(floor_steps),
                   "Xlib and libjpeg-turbo alone at the splash's size: main, present (the map "
                   "flushed), seen");
}

// --- The shipped program played by hand: key, click, memory, the idle room ---------

struct Benchmarks::PlayRun {
    double key_to_menu_ms;
    double click_to_room_ms;
    double menu_peak_mib;
    double room_settled_mib;
    double lifetime_peak_mib;
    double idle_cpu_s;
    double idle_wall_s;
    int scale; // the one the game picked on this screen
};

namespace {
double mib(std::uint64_t kib) {
    return double(kib) / 1024;
}
const std::string menu_title = "Test of the Skerry3D", room_title = "DLN Demo";
// cmdNewGame's middle in the menu's window: 136, 432 and 113 x 33 pixels.
constexpr int new_game_x = 192, new_game_y = 448;
// The game draws every window at a whole multiple of its size at 1x: the
// scale it plays at, from one of its 640 x 480 windows.
int scale_of(const WindowPlace& full_window) {
    return std::max(1, full_window.width / 640);
}
} // namespace

// A window of the game once its finished picture is on the screen.
Benchmarks::Shown Benchmarks::shown(pid_t pid, const std::string& title_part, int settle_ms,
                                    std::chrono::microseconds glance) {
    const std::int64_t seen =
        screen_.await_finished_frame(pid, title_part, settle_ms, 20'000, glance);
    const auto place = screen_.find_window(pid, title_part);
    if (!place)
        throw std::runtime_error("the window \"" + title_part + "\" went away by itself");
    return {*place, seen};
}

// A key as the player presses it with no window manager: the pointer rests
// on the window, which is where the keys go, and the key goes down and up.
// Returns when it went down, which is when the game's KeyPress comes.
std::int64_t Benchmarks::key_on(const WindowPlace& window, const char* key_name) {
    screen_.move_pointer(window.x + window.width / 2, window.y + window.height / 2);
    sleep_ms(150);
    screen_.note_screen();
    const std::int64_t down = screen_.key(key_name, true);
    screen_.key(key_name, false);
    return down;
}

// As a player clicks: the pointer comes to rest on the place, and the
// button goes down and up a moment later. Returns when it came up, which is
// when the game's Click comes.
std::int64_t Benchmarks::click_at(int x, int y) {
    screen_.move_pointer(x, y);
    sleep_ms(150);
    screen_.button(true);
    sleep_ms(60);
    screen_.note_screen();
    return screen_.button(false);
}

void Benchmarks::wait_for_sound(const fs::path& audio) {
    for (int waited = 0; !(fs::exists(audio) && fs::file_size(audio) > 0); waited += 10) {
        if (waited > 60'000)
            throw std::runtime_error("nothing was played into " + audio.string() + "; see " +
                                     log_.string());
        sleep_ms(10);
    }
}

Benchmarks::PlayRun Benchmarks::play_once(const std::string& soundfont) {
    constexpr int idle_ms = 5000;
    const fs::path audio = s_.scratch / "play-game.raw";
    fs::remove(audio);
    std::vector<std::string> environment = audio_to(audio);
    environment.push_back("SDL_SOUNDFONTS=" + soundfont);
    PlayRun run{};
    screen_.note_screen();
    Child game({program("driftlantern").string()}, environment, log_);
    const pid_t pid = game.pid();

    const std::int64_t key_down = key_on(shown(pid, "").place, "space");
    const Shown menu = shown(pid, menu_title);
    run.key_to_menu_ms = ns_to_ms(menu.seen_ns - key_down);
    run.scale = scale_of(menu.place);

    wait_for_sound(audio);
    sleep_ms(2000);
    run.menu_peak_mib = mib(status_kib(pid, "VmHWM"));

    const std::int64_t button_up =
        click_in(menu.place, run.scale, new_game_x, new_game_y);
    run.click_to_room_ms = ns_to_ms(shown(pid, room_title).seen_ns - button_up);

    // The room settled: what it holds after a spell of standing still. The
    // process's true peak is read before that spell, over its whole life.
    // The kernel's counts behind VmHWM are brought up to date only now and
    // then, so a reading in the room can come out below the one taken in the
    // menu, though the mark never falls: the peak is the higher of the two.
    sleep_ms(1000);
    run.lifetime_peak_mib = std::max(run.menu_peak_mib, mib(status_kib(pid, "VmHWM")));
    const double cpu_before = cpu_seconds(pid);
    const std::int64_t wall_before = monotonic_ns();
    sleep_ms(idle_ms);
    run.idle_cpu_s = cpu_seconds(pid) - cpu_before;
    run.idle_wall_s = double(monotonic_ns() - wall_before) / 1e9;
    run.room_settled_mib = mib(status_kib(pid, "VmRSS"));
    if (game.terminate() != 0)
        throw std::runtime_error("the game did not end cleanly; see " + log_.string());
    fs::remove(audio);
    return run;
}

void Benchmarks::play() {
    std::vector<double> minimal_settled;
    double idle_cpu = 0, idle_wall = 0, worst_idle = 0;
    const std::string runs = "medians of " + std::to_string(s_.runs) + " runs";
    // The first run on the runner's fresh X server is reported on its own:
    // until the server has held pictures of the game's size once, it takes
    // their memory from the kernel page by page (at 4x several milliseconds
    // for each of the menu's and the room's), which would otherwise fall on
    // whichever soundfont's runs come first.
    for (const Soundfont& soundfont : debian_soundfonts)
        if (fs::exists(soundfont.file)) {
            const PlayRun first = play_once(soundfont.file.string());
            report_.figure("key and click ms on a fresh X server at " + s_.scale_label,
                           fixed(first.key_to_menu_ms, 1) + " / " +
                               fixed(first.click_to_room_ms, 1),
                           "the key to the visible menu and the click to the visible room as "
                           "above, in one run, the first the X server sees, with " +
                               soundfont.name + "; not counted in the figures below; no target");
            break;
        }
    for (const Soundfont& soundfont : debian_soundfonts) {
        if (!fs::exists(soundfont.file)) {
            std::cerr << "bench_run: play: no " << soundfont.file << ", so no figures with "
                      << soundfont.name << "\n";
            continue;
        }
        std::vector<double> key_ms, click_ms, menu_peak, room_settled, lifetime_peak;
        for (int run = 0; run < s_.runs; ++run) {
            const PlayRun played = play_once(soundfont.file.string());
            key_ms.push_back(played.key_to_menu_ms);
            click_ms.push_back(played.click_to_room_ms);
            menu_peak.push_back(played.menu_peak_mib);
            room_settled.push_back(played.room_settled_mib);
            lifetime_peak.push_back(played.lifetime_peak_mib);
            idle_cpu += played.idle_cpu_s;
            idle_wall += played.idle_wall_s;
            worst_idle = std::max(worst_idle, played.idle_cpu_s / played.idle_wall_s);

            // The yardstick in the game's environment, at the game's scale.
            std::vector<std::string> environment = audio_to(s_.scratch / "play-game.raw");
            environment.push_back("SDL_SOUNDFONTS=" + soundfont.file.string());
            Child minimal(minimal_room(played.scale), environment, log_);
            for (auto line = minimal.read_line(60'000);
                 !(line && line->starts_with("moment present")); line = minimal.read_line(60'000))
                if (!line)
                    throw std::runtime_error("the minimal program showed nothing; see " +
                                             log_.string());
            sleep_ms(1000);
            minimal_settled.push_back(mib(status_kib(minimal.pid(), "VmRSS")));
            minimal.terminate();
        }
        const std::string with = " at " + s_.scale_label + ", " + soundfont.name;
        report_.figure("key to visible menu ms" + with, fixed(median(key_ms), 1),
                       "the shipped program: from a space key sent through XTEST on the splash "
                       "to the first read-back of the main menu's finished picture; " +
                           spread(key_ms) + " ms; " + runs + "; target at most " + wait_target() +
                           " ms");
        report_.figure("click to visible room ms" + with, fixed(median(click_ms), 1),
                       "from the button coming up on \"Begin a New Game\" to the first read-back "
                       "of the room's finished picture; " +
                           spread(click_ms) + " ms; " + runs + "; target at most " + wait_target() +
                           " ms");
        report_.figure("menu peak rss MiB" + with, fixed(median(menu_peak), 1),
                       "VmHWM 2 s into the menu's music with " + soundfont.file.string() + "; " +
                           spread(menu_peak) + " MiB; " + runs +
                           (s_.scale_label == "1x"
                                ? "; target at most " + fixed(soundfont.menu_target_mib, 0) + " MiB"
                                : "; no target at this size"));
        report_.figure(
            "room settled rss ratio" + with,
            fixed(median(room_settled) / median(minimal_settled), 2),
            "the room settled, " + fixed(median(room_settled), 1) + " MiB (" +
                spread(room_settled) +
                "; VmRSS after 6 s of standing still), over the minimal C XCB program showing "
                "the room's background in a window of the room's size at the game's scale 1 s "
                "after its first frame, " +
                fixed(median(minimal_settled), 1) + " MiB (" + spread(minimal_settled) + "); " +
                runs +
                (s_.scale_label == "1x" ? "; target at most 1.3" : "; no target at this size"));
        report_.figure("room settled rss MiB" + with, fixed(median(room_settled), 1),
                       "the same VmRSS of the settled room: " + spread(room_settled) + " MiB; " +
                           runs +
                           (s_.scale_label == "4x" ? "; target at most 64 MiB"
                                                   : "; no target at this size"));
        report_.figure("true peak rss MiB" + with, fixed(median(lifetime_peak), 1),
                       "VmHWM over the whole run up to 1 s into the room (splash, menu with "
                       "its music, room): " +
                           spread(lifetime_peak) + " MiB; " + runs + "; no target");
    }
    if (idle_wall == 0)
        throw std::runtime_error("no soundfont to play the menu with");
    report_.figure("room idle cpu %", fixed(100 * idle_cpu / idle_wall, 3),
                   "the shipped program at the room, nothing happening: its CPU clock over 5 s "
                   "in each run above, pooled (" +
                       fixed(idle_cpu * 1000, 1) + " CPU ms in " + fixed(idle_wall, 1) +
                       " s), worst run " + fixed(100 * worst_idle, 3) + "%; target under 0.2%");
}

// --- The longest event wait of a play-through ------------------------------------

void Benchmarks::playthrough() {
    constexpr int runs = 5;
    const std::int64_t limit_ns = std::int64_t(longest_wait_target_ms()) * 1'000'000;
    std::vector<double> longest_ms;
    // The stretches over the limit, by the event that began them.
    std::map<std::string, std::vector<double>> over_limit;
    int unclean_ends = 0;
    // Nothing here is timed by the screen: the runner looks for the next
    // window at a player's pace, not reading the server's pixels back every
    // half millisecond while the game's own X requests wait behind it.
    constexpr std::chrono::microseconds players_glance{20'000};
    const auto seen = [&](pid_t pid, const std::string& title, int settle_ms = 300) {
        return shown(pid, title, settle_ms, players_glance).place;
    };
    for (int run = 0; run < runs; ++run) {
        screen_.note_screen();
        Child game({program("driftlantern-bench").string(), "play"}, audio_to("/dev/null"), log_);
        const pid_t pid = game.pid();
        key_on(seen(pid, ""), "space");
        const WindowPlace menu = seen(pid, menu_title);
        sleep_ms(1000); // the music plays a while
        const int scale = scale_of(menu);
        click_in(menu, scale, new_game_x, new_game_y);
        const WindowPlace room = seen(pid, room_title);
        // The play-through's clicks, in room pixels: the door, then the
        // doormat once the walk is over, then the Inventory label.
        click_in(room, scale, 187, 250);
        sleep_ms(2200);
        click_in(room, scale, 135, 375);
        click_in(room, scale, 590, 460);
        const WindowPlace inventory = seen(pid, "Inventory", 100);
        // The doormat in the tool window, whose client area starts 3, 18
        // pixels into it.
        click_in(inventory, scale, 3 + 40, 18 + 28);
        key_on(seen(pid, "Skerry3D System Message", 100), "Return");

        std::int64_t run_longest = 0;
        bool counted = false;
        while (auto line = game.read_line(10'000)) {
            std::istringstream fields(*line);
            std::string kind, event;
            std::int64_t ns = 0;
            if (!(fields >> kind))
                continue;
            if (kind == "turns") {
                counted = true;
            } else if (kind == "turn" && fields >> ns >> event) {
                run_longest = std::max(run_longest, ns);
                if (ns > limit_ns)
                    over_limit[event].push_back(ns_to_ms(ns));
            }
        }
        // The stretches are printed as the program ends; a failure after
        // that, as it closes its windows, is reported beside the figure.
        unclean_ends += game.wait() != 0;
        if (!counted)
            throw std::runtime_error("the play-through did not end at the closing message; see " +
                                     log_.string());
        longest_ms.push_back(ns_to_ms(run_longest));
    }
    std::string over = over_limit.empty() ? "none" : "";
    for (const auto& [event, ms] : over_limit)
        over += (over.empty() ? "" : ", ") + event + " " + std::to_string(ms.size()) +
                " times, median " + fixed(median(ms), 1) + " ms";
    report_.figure(
        "longest event wait ms at " + s_.scale_label,
        fixed(*std::max_element(longest_ms.begin(), longest_ms.end()), 1),
        "the longest stretch the event loop spent away from its wait in " + std::to_string(runs) +
            " play-throughs of driftlantern-bench play (splash, menu, room, walk, doormat, "
            "inventory, key, closing message) driven through XTEST, which bounds how long any "
            "event waited for its handler; the runs' longest: median " +
            fixed(median(longest_ms), 1) + ", " + spread(longest_ms) + " ms; stretches over " +
            std::to_string(longest_wait_target_ms()) + " ms by the event that began them: " + over +
            (unclean_ends ? "; " + std::to_string(unclean_ends) +
                                " ended with a non-zero status after the closing message (see " +
                                log_.string() + ")"
                          : "") +
            "; target at most " + std::to_string(longest_wait_target_ms()) + " ms");
}

// --- The room's Load ----------------------------------------------------------------

namespace {
struct RoomLoads {
    std::vector<double> load, decode, reference;
    std::int64_t assets = 0, reference_pictures = 0;
};
} // namespace

void Benchmarks::room_load() {
    const int rounds = std::max(s_.runs, 20);
    const auto loads_at = [&](int scale) {
        Child child({program("bench/bench_room_load").string(), std::to_string(rounds),
                     std::to_string(scale)},
                    audio_to("/dev/null"), log_);
        RoomLoads loads;
        while (auto line = child.read_line(120'000)) {
            if (line->starts_with("load ")) {
                loads.load.push_back(ns_to_ms(number_after(*line, "load")));
                loads.assets = number_after(*line, "assets");
            } else {
                loads.decode.push_back(ns_to_ms(number_after(*line, "decode")));
                loads.reference.push_back(ns_to_ms(number_after(*line, "reference")));
                loads.reference_pictures = number_after(*line, "reference_pictures");
            }
        }
        if (child.wait() != 0 || loads.load.empty() || loads.decode.empty())
            throw std::runtime_error("bench_room_load failed; see " + log_.string());
        return loads;
    };
    const RoomLoads one = loads_at(1), two = loads_at(2);
    const double decode_median = median(one.decode), reference_median = median(one.reference);
    report_.figure(
        "room load ms", fixed(median(one.load), 2),
        "the whole Load of frmDemo1: " + std::to_string(one.assets) +
            " assets and 34 controls built, its window made, shown and first drawn (which "
            "happens inside the Load), and its Load "
            "handler, which loads the hidden inventory; of it the decoding " +
            fixed(decode_median, 2) + " ms; median of " + std::to_string(one.load.size()) +
            " loads");
    report_.figure(
        "room load ratio", fixed(decode_median / reference_median, 2),
        "libjpeg-turbo and giflib alone " + fixed(reference_median, 2) + " ms for the " +
            std::to_string(one.reference_pictures) +
            " distinct JPEG and GIF pictures among the room's assets, the game " +
            fixed(decode_median, 2) +
            " ms for all of them, decoded into the pictures it draws (its 766-byte cursor "
            "included), identical copies shared, nothing decoded beforehand; medians of " +
            std::to_string(one.decode.size()) + " interleaved pairs" +
            pair_spread(one.decode, one.reference) + "; target at most 1.1");
    report_.figure("room load ms at 2x", fixed(median(two.load), 2),
                   "the same Load at --scale 2 (every picture and the composed window four "
                   "times the pixels), against " +
                       fixed(median(one.load), 2) +
                       " ms at 1x; of it the decoding into the "
                       "pictures drawn at 2x " +
                       fixed(median(two.decode), 2) + " ms against " + fixed(decode_median, 2) +
                       " ms; medians of " + std::to_string(two.load.size()) + " loads; no target");
}

// --- The walk's ticks ----------------------------------------------------------------

void Benchmarks::ticks() {
    constexpr std::int64_t interval_ns = 150'000'000;
    Child child({program("driftlantern-bench").string(), "walks", std::to_string(s_.walks)},
                audio_to("/dev/null"), log_);
    std::map<int, std::int64_t> clicks;
    std::map<int, std::map<int, std::int64_t>> ticks;
    while (auto line = child.read_line(s_.walks * 5'000 + 60'000)) {
        std::istringstream fields(*line);
        std::string kind;
        int walk = 0, row = 0;
        std::int64_t at = 0;
        if (!(fields >> kind >> walk))
            continue;
        if (kind == "click" && fields >> at)
            clicks[walk] = at;
        else if (kind == "tick" && fields >> row >> at)
            ticks[walk][row] = at;
    }
    if (child.wait() != 0 || int(clicks.size()) != s_.walks)
        throw std::runtime_error("the walks did not all run; see " + log_.string());

    std::vector<double> lateness, drift;
    for (auto& [walk, rows] : ticks) {
        if (rows.size() != 12)
            throw std::runtime_error("walk " + std::to_string(walk) + " ran " +
                                     std::to_string(rows.size()) + " rows, not 12");
        // Each row's timer was switched on by the row before (the first by
        // the click) and is due one interval later.
        std::int64_t switched_on = clicks.at(walk);
        for (auto& [row, at] : rows) {
            lateness.push_back(ns_to_ms(at - (switched_on + interval_ns)));
            switched_on = at;
        }
        drift.push_back(ns_to_ms(rows.at(12) - clicks.at(walk)) - 1800);
    }
    const std::string basis = std::to_string(lateness.size()) + " ticks of " +
                              std::to_string(s_.walks) +
                              " walks on the game's event loop, each tick against 150 ms after its "
                              "timer was switched on; room loaded afresh for each walk, the click "
                              "injected at the door hotspot";
    report_.figure("tick lateness median ms", fixed(median(lateness), 3),
                   basis + "; target at most 1 ms");
    report_.figure("tick lateness p99 ms", fixed(percentile(lateness, 99), 3),
                   "the same ticks, worst " +
                       fixed(*std::max_element(lateness.begin(), lateness.end()), 3) +
                       " ms; target at most 4 ms");
    report_.figure("row 12 drift ms", fixed(median(drift), 3),
                   "row 12 against 1800 ms after the click, median of " +
                       std::to_string(drift.size()) + " walks; p99 " +
                       fixed(percentile(drift, 99), 3) + " ms");
}

// --- The menu's music ----------------------------------------------------------------

double Benchmarks::cpu_share_while_playing(Child& player, const fs::path& audio) {
    // A minute, most of the tune's 68.6 s: its loud middle and its quiet
    // return both count.
    constexpr int settle_ms = 1500, measure_ms = 60'000;
    wait_for_sound(audio);
    sleep_ms(settle_ms);
    const double cpu_before = cpu_seconds(player.pid());
    const std::int64_t wall_before = monotonic_ns();
    sleep_ms(measure_ms);
    const double cpu_after = cpu_seconds(player.pid());
    const std::int64_t wall_after = monotonic_ns();
    const std::uintmax_t played = fs::file_size(audio);
    player.terminate();
    fs::remove(audio);
    if (played == 0)
        throw std::runtime_error("silence from " + audio.string());
    return (cpu_after - cpu_before) / (double(wall_after - wall_before) / 1e9);
}

namespace {
// The game's reverb as fluidsynth's -o settings. The engine is named only
// where the installed fluidsynth has a choice of them (2.6 on): older ones
// refuse the setting, and have only the engine the game asks for.
std::vector<std::string> game_reverb_options() {
    std::vector<std::string> options;
    for (const platform::SynthesiserSetting& setting : platform::synthesiser_reverb)
        options.push_back(std::string(setting.name) + "=" + fixed(setting.value, 2));
    const std::string engine = std::string(platform::synthesiser_reverb_engine_setting) + "=" +
                               platform::synthesiser_reverb_engine;
    if (std::system(("fluidsynth -o " + engine + " --version >/dev/null 2>&1").c_str()) == 0)
        options.push_back(engine);
    return options;
}
} // namespace

void Benchmarks::menu_cpu() {
    const fs::path midi = s_.build / "mainmenu.mid";
    // The command-line player gets the voices the game gives its synthesiser.
    std::ifstream song_file(midi, std::ios::binary);
    const std::vector<std::uint8_t> song_bytes{std::istreambuf_iterator<char>(song_file), {}};
    const int voices = platform::synthesiser_voices(formats::read_midi_song(song_bytes));
    const fs::path game_audio = s_.scratch / "menu-game.raw",
                   reference_audio = s_.scratch / "menu-fluidsynth.raw";
    const std::string gain = fixed(platform::synthesiser_gain, 2),
                      on_demand = platform::synthesiser_loads_samples_on_demand ? "1" : "0";
    // Each run is a minute of each side: three pairs are enough for a median.
    const int runs = std::min(s_.runs, 3);
    bool measured = false;
    for (const Soundfont& soundfont : debian_soundfonts) {
        if (!fs::exists(soundfont.file)) {
            std::cerr << "bench_run: menu-cpu: no " << soundfont.file << ", so no figure with "
                      << soundfont.name << "\n";
            continue;
        }
        // FluidSynth's own player on the same SDL disk audio as the game, at
        // the game's mixer rate (44100 Hz) and buffer (2048 frames), its
        // synthesiser set as the game sets its own, reverb included.
        std::vector<std::string> fluidsynth{
            "fluidsynth", "-q",
            "-n",         "-i",
            "-a",         "sdl2",
            "-r",         "44100",
            "-z",         "2048",
            "-g",         gain,
            "-o",         "synth.polyphony=" + std::to_string(voices),
            "-o",         "synth.dynamic-sample-loading=" + on_demand};
        for (const std::string& option : game_reverb_options()) {
            fluidsynth.push_back("-o");
            fluidsynth.push_back(option);
        }
        fluidsynth.push_back(soundfont.file.string());
        fluidsynth.push_back(midi.string());
        std::vector<std::string> game_environment = audio_to(game_audio);
        game_environment.push_back("SDL_SOUNDFONTS=" + soundfont.file.string());
        std::vector<double> game, reference;
        for (int run = 0; run < runs; ++run) {
            {
                Child menu({program("driftlantern-bench").string(), "menu"}, game_environment,
                           log_);
                if (!menu.read_line(60'000))
                    throw std::runtime_error("the menu did not start; see " + log_.string());
                game.push_back(cpu_share_while_playing(menu, game_audio));
            }
            Child player(fluidsynth, audio_to(reference_audio), log_);
            reference.push_back(cpu_share_while_playing(player, reference_audio));
        }
        const double game_median = median(game), reference_median = median(reference);
        report_.figure(
            "menu cpu ratio, " + soundfont.name, fixed(game_median / reference_median, 2),
            "fluidsynth command-line player " + fixed(100 * reference_median, 2) +
                "% CPU, game " + fixed(100 * game_median, 2) +
                "% CPU (CPU seconds per wall second by each process's CPU clock, in "
                "nanoseconds, 60 s once playing) on mainmenu.mid with " +
                soundfont.file.string() +
                ", both to SDL's disk audio driver at 44100 Hz in 2048-frame buffers, both "
                "with " +
                std::to_string(voices) + " voices, gain " + gain + " and dynamic sample loading " +
                on_demand + "; game " + spread(game, 4) + ", fluidsynth " + spread(reference, 4) +
                "; medians of " + std::to_string(runs) + " interleaved runs" +
                pair_spread(game, reference) + "; target at most 1.0");
        measured = true;
    }
    if (!measured)
        throw std::runtime_error("no General MIDI soundfont for the menu music");
}

int usage() {
    std::cerr
        << "usage: bench_run BUILD_DIR RESULTS_FILE [--runs N] [--walks N] [--env NAME=VALUE]... "
           "[--scale-label LABEL] [--append] "
           "[first-frame|play|playthrough|room-load|menu-cpu|ticks]...\n";
    return 2;
}

} // namespace
} // namespace dl::bench

int main(int argc, char** argv) {
    using namespace dl::bench;
    if (argc < 3)
        return usage();
    // Whatever the game sets for itself, every program measured gets too, so
    // a yardstick never forks a session bus the game would not.
    dl::platform::keep_session_bus_from_being_launched();
    Settings settings{.build = argv[1],
                      .results = argv[2],
                      .scratch = fs::path(argv[1]) / "bench-run",
                      .environment = {}};
    std::vector<std::string> wanted;
    for (int at = 3; at < argc; ++at) {
        const std::string arg = argv[at];
        if ((arg == "--runs" || arg == "--walks") && at + 1 < argc)
            (arg == "--runs" ? settings.runs : settings.walks) = std::stoi(argv[++at]);
        else if (arg == "--scale-label" && at + 1 < argc)
            settings.scale_label = argv[++at];
        else if (arg == "--append")
            settings.append = true;
        else if (arg == "--env" && at + 1 < argc &&
                 std::string_view(argv[at + 1]).find('=') != std::string_view::npos)
            settings.environment.emplace_back(argv[++at]);
        else if (arg.starts_with("--"))
            return usage();
        else
            wanted.push_back(arg);
    }
    fs::create_directories(settings.scratch);
    Benchmarks benchmarks(settings);
    const std::vector<std::pair<std::string, std::function<void()>>> all{
        {"first-frame", [&] { benchmarks.first_frame(); }},
        {"play", [&] { benchmarks.play(); }},
        {"playthrough", [&] { benchmarks.playthrough(); }},
        {"room-load", [&] { benchmarks.room_load(); }},
        {"menu-cpu", [&] { benchmarks.menu_cpu(); }},
        {"ticks", [&] { benchmarks.ticks(); }},
    };
    int failures = 0;
    for (const auto& [name, run] : all) {
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), name) == wanted.end())
            continue;
        try {
            run();
        } catch (const std::exception& failure) {
            std::cerr << "bench_run: " << name << ": " << failure.what() << "\n";
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
