// Runs every benchmark and prints one line per figure, "name: value
// (reference ...)", also writing the lines to the results file. Every
// comparison is of two things measured in the same run, interleaved
// (A, B, A, B, ...), as the ratio of their medians.
//
// Usage: bench_run BUILD_DIR RESULTS_FILE [--runs N] [--walks N]
//                  [--env NAME=VALUE]... [BENCHMARK...]
// where BENCHMARK is startup, room-load, ticks, menu-cpu or room (idle CPU
// and memory); all of them when none is named. --env sets a variable for
// every program measured, the yardsticks included (an SDL hint, say). It expects a display (run it
// under Xvfb) and, for the room, xdotool.

#include "bench/clock.h"
#include "bench/processes.h"
#include "bench/statistics.h"
#include "platform/sdl/sdl_music.h"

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
    // Set for every program under measurement, such as an SDL hint.
    std::vector<std::string> environment;
};

std::string fixed(double value, int decimals) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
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
    explicit Report(const fs::path& file) : file_(file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file_, std::ios::trunc);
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

class Benchmarks {
  public:
    explicit Benchmarks(Settings settings)
        : s_(std::move(settings)), report_(s_.results), log_(s_.scratch / "programs.log") {}

    void startup();
    void room_load();
    void ticks();
    void menu_cpu();
    void room();

  private:
    fs::path program(const std::string& name) const { return s_.build / name; }
    std::vector<std::string> audio_to(const fs::path& file) const {
        std::vector<std::string> environment = s_.environment;
        environment.push_back("SDL_AUDIODRIVER=disk");
        environment.push_back("SDL_DISKAUDIOFILE=" + file.string());
        return environment;
    }
    double ms_to_first_present(const std::vector<std::string>& argv);
    std::string run_tool(const std::vector<std::string>& argv);
    std::string wait_for_window(const Child& game, const std::vector<std::string>& search);
    double cpu_share_while_playing(Child& player, const fs::path& audio);

    Settings s_;
    Report report_;
    fs::path log_;
};

double Benchmarks::ms_to_first_present(const std::vector<std::string>& argv) {
    std::int64_t started = 0;
    Child child(argv, audio_to("/dev/null"), log_, &started);
    const auto line = child.read_line(60'000);
    if (!line)
        throw std::runtime_error(argv[0] + " showed no first frame; see " + log_.string());
    const std::int64_t presented = number_after(*line, "first-present");
    child.wait();
    return ns_to_ms(presented - started);
}

void Benchmarks::startup() {
    const std::vector<std::string> game{program("driftlantern-bench").string(), "startup"};
    const std::vector<std::string> minimal{program("bench/bench_minimal_sdl").string(), "startup"};
    std::vector<double> game_ms, minimal_ms;
    // The first pair warms the page cache and the X server; it is not counted.
    for (int run = -1; run < s_.runs; ++run) {
        const double game_run = ms_to_first_present(game);
        const double minimal_run = ms_to_first_present(minimal);
        if (run >= 0) {
            game_ms.push_back(game_run);
            minimal_ms.push_back(minimal_run);
        }
    }
    const double game_median = median(game_ms), minimal_median = median(minimal_ms);
    report_.figure("startup ratio", fixed(game_median / minimal_median, 2),
                   "minimal SDL2 program " + fixed(minimal_median, 1) + " ms, game " +
                       fixed(game_median, 1) +
                       " ms from process start to the main menu's first presented frame, the "
                       "variant starting straight at the menu (show frmMainMenu as its start-up, "
                       "no splash); medians of " +
                       std::to_string(s_.runs) + " interleaved runs" +
                       pair_spread(game_ms, minimal_ms) + "; target at most 1.25");
}

// --- The room's Load ----------------------------------------------------------------

void Benchmarks::room_load() {
    const int rounds = std::max(s_.runs, 20);
    Child child({program("bench/bench_room_load").string(), std::to_string(rounds)},
                audio_to("/dev/null"), log_);
    std::vector<double> load, decode, reference;
    std::int64_t assets = 0, reference_pictures = 0;
    while (auto line = child.read_line(120'000)) {
        if (line->starts_with("load ")) {
            load.push_back(ns_to_ms(number_after(*line, "load")));
            assets = number_after(*line, "assets");
        } else {
            decode.push_back(ns_to_ms(number_after(*line, "decode")));
            reference.push_back(ns_to_ms(number_after(*line, "reference")));
            reference_pictures = number_after(*line, "reference_pictures");
        }
    }
    if (child.wait() != 0 || load.empty() || decode.empty())
        throw std::runtime_error("bench_room_load failed; see " + log_.string());
    const double decode_median = median(decode), reference_median = median(reference);
    report_.figure(
        "room load ms", fixed(median(load), 2),
        "the whole Load of frmDemo1: " + std::to_string(assets) +
            " assets and 34 controls built, its window made, shown and first drawn (which "
            "happens inside the Load), and its Load "
            "handler, which loads the hidden inventory; of it the decoding " +
            fixed(decode_median, 2) + " ms; median of " + std::to_string(load.size()) + " loads");
    report_.figure(
        "room load ratio", fixed(decode_median / reference_median, 2),
        "libjpeg-turbo and giflib alone " + fixed(reference_median, 2) + " ms for the " +
            std::to_string(reference_pictures) +
            " distinct JPEG and GIF pictures among the room's assets, the game " +
            fixed(decode_median, 2) +
            " ms for all of them, decoded into the pictures it draws (its 766-byte cursor "
            "included), identical copies shared, nothing decoded beforehand; medians of " +
            std::to_string(decode.size()) + " interleaved pairs" + pair_spread(decode, reference) +
            "; target at most 1.1");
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
                              " walks on the SDL event loop, each tick against 150 ms after its "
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
    constexpr int settle_ms = 1500, measure_ms = 5000;
    for (int waited = 0; !(fs::exists(audio) && fs::file_size(audio) > 0); waited += 10) {
        if (waited > 60'000)
            throw std::runtime_error("nothing was played into " + audio.string() + "; see " +
                                     log_.string());
        sleep_ms(10);
    }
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

void Benchmarks::menu_cpu() {
    const auto soundfont = ui::find_general_midi_soundfont();
    if (!soundfont)
        throw std::runtime_error("no General MIDI soundfont for the menu music");
    const fs::path midi = s_.build / "mainmenu.mid";
    const fs::path game_audio = s_.scratch / "menu-game.raw",
                   reference_audio = s_.scratch / "menu-fluidsynth.raw";
    // FluidSynth's own player on the same SDL disk audio as the game, at the
    // game's mixer rate (44100 Hz) and buffer (2048 frames).
    const std::vector<std::string> fluidsynth{"fluidsynth", "-q",   "-n",       "-i",
                                              "-a",         "sdl2", "-r",       "44100",
                                              "-z",         "2048", *soundfont, midi.string()};
    std::vector<double> game, reference;
    for (int run = 0; run < s_.runs; ++run) {
        {
            Child menu({program("driftlantern-bench").string(), "menu"}, audio_to(game_audio),
                       log_);
            if (!menu.read_line(60'000))
                throw std::runtime_error("the menu did not show; see " + log_.string());
            game.push_back(cpu_share_while_playing(menu, game_audio));
        }
        Child player(fluidsynth, audio_to(reference_audio), log_);
        reference.push_back(cpu_share_while_playing(player, reference_audio));
    }
    const double game_median = median(game), reference_median = median(reference);
    report_.figure(
        "menu cpu ratio", fixed(game_median / reference_median, 2),
        "fluidsynth command-line player " + fixed(100 * reference_median, 2) + "% CPU, game " +
            fixed(100 * game_median, 2) + "% CPU (CPU seconds per wall second, /proc/PID/stat, " +
            "5 s once playing) on mainmenu.mid with " + *soundfont +
            ", both to SDL's disk audio driver at 44100 Hz in 2048-frame buffers; medians of " +
            std::to_string(s_.runs) + " interleaved runs" + pair_spread(game, reference) +
            "; target at most 1.1");
}

// --- The room: idle CPU and memory ---------------------------------------------------

std::string Benchmarks::run_tool(const std::vector<std::string>& argv) {
    Child tool(argv, {}, log_);
    std::string output = tool.read_all(10'000);
    tool.wait();
    return output;
}

// A game that ended (or died) before its window came would otherwise be
// waited for in vain and reported as a window that never showed.
bool has_ended(const Child& game) {
    std::ifstream stat("/proc/" + std::to_string(game.pid()) + "/stat");
    std::string pid, name, state;
    return !(stat >> pid >> name >> state) || state == "Z";
}

std::string Benchmarks::wait_for_window(const Child& game, const std::vector<std::string>& search) {
    // A bound in time, not in tries: on a busy machine each search is slow.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < give_up) {
        const std::string found = run_tool(search);
        if (!found.empty())
            return found.substr(0, found.find('\n'));
        if (has_ended(game))
            throw std::runtime_error("the game ended before a window for " + search.back() +
                                     " showed; its messages are in " + log_.string());
        sleep_ms(50);
    }
    throw std::runtime_error("no window for: " + search.back());
}

void Benchmarks::room() {
    constexpr int idle_ms = 5000;
    const fs::path audio = s_.scratch / "room-game.raw";
    std::vector<double> menu_rss, room_rss, room_peak, idle_share, minimal_rss, minimal_peak;
    double idle_cpu_total = 0, idle_wall_total = 0;
    const auto mib = [](std::uint64_t kib) { return double(kib) / 1024; };
    for (int run = 0; run < s_.runs; ++run) {
        {
            // The real program, played by hand through the X server: a key on
            // the splash, then "Begin a New Game" on the menu.
            Child game({program("driftlantern").string()}, audio_to(audio), log_);
            const std::string pid = std::to_string(game.pid());
            const std::string splash =
                wait_for_window(game, {"xdotool", "search", "--onlyvisible", "--pid", pid});
            run_tool({"xdotool", "windowfocus", "--sync", splash, "key", "space"});
            const std::string menu =
                wait_for_window(game, {"xdotool", "search", "--onlyvisible", "--name",
                                       "Test of the Skerry3D Game Engine"});
            for (int waited = 0;
                 !(fs::exists(audio) && fs::file_size(audio) > 0) && waited < 60'000; waited += 10)
                sleep_ms(10);
            sleep_ms(2000);
            menu_rss.push_back(mib(status_kib(game.pid(), "VmRSS")));
            std::istringstream geometry(
                run_tool({"xdotool", "getwindowgeometry", "--shell", menu}));
            std::map<std::string, int> place;
            for (std::string line; std::getline(geometry, line);)
                if (auto eq = line.find('=');
                    eq != std::string::npos && (line[0] == 'X' || line[0] == 'Y'))
                    place[line.substr(0, eq)] = std::stoi(line.substr(eq + 1));
            // The middle of cmdNewGame (136, 432; 113 x 33 pixels).
            run_tool({"xdotool", "mousemove", std::to_string(place["X"] + 192),
                      std::to_string(place["Y"] + 448)});
            sleep_ms(200);
            run_tool({"xdotool", "click", "1"});
            wait_for_window(game, {"xdotool", "search", "--onlyvisible", "--name", "DLN Demo"});
            sleep_ms(1000);
            room_rss.push_back(mib(status_kib(game.pid(), "VmRSS")));
            room_peak.push_back(mib(status_kib(game.pid(), "VmHWM")));
            const double cpu_before = cpu_seconds(game.pid());
            const std::int64_t wall_before = monotonic_ns();
            sleep_ms(idle_ms);
            const double cpu = cpu_seconds(game.pid()) - cpu_before;
            const double wall = double(monotonic_ns() - wall_before) / 1e9;
            idle_share.push_back(cpu / wall);
            idle_cpu_total += cpu;
            idle_wall_total += wall;
            if (game.terminate() != 0)
                throw std::runtime_error("the game did not end cleanly; see " + log_.string());
            fs::remove(audio);
        }
        Child minimal({program("bench/bench_minimal_sdl").string(), "idle"}, s_.environment, log_);
        if (!minimal.read_line(60'000))
            throw std::runtime_error("the minimal program showed nothing; see " + log_.string());
        sleep_ms(1000);
        minimal_rss.push_back(mib(status_kib(minimal.pid(), "VmRSS")));
        minimal_peak.push_back(mib(status_kib(minimal.pid(), "VmHWM")));
        minimal.terminate();
    }
    const std::string runs = "medians of " + std::to_string(s_.runs) + " interleaved runs";
    // One clock tick (10 ms) in a 5 s run is 0.2%, the target itself; so the
    // figure pools the CPU time of all runs over their whole wall time.
    report_.figure("room idle cpu %", fixed(100 * idle_cpu_total / idle_wall_total, 3),
                   "target under 0.2%: the real program at the room, nothing happening; CPU time "
                   "from /proc/PID/stat over " +
                       std::to_string(s_.runs) + " runs of " + std::to_string(idle_ms / 1000) +
                       " s (" + fixed(idle_cpu_total, 2) + " CPU s in " +
                       fixed(idle_wall_total, 1) + " s), worst run " +
                       fixed(100 * *std::max_element(idle_share.begin(), idle_share.end()), 2) +
                       "%");
    const double minimal_now = median(minimal_rss), minimal_high = median(minimal_peak);
    report_.figure("menu rss MiB", fixed(median(menu_rss), 1),
                   "while the menu plays its music, the real program; minimal SDL2 program " +
                       fixed(minimal_now, 1) + " MiB, ratio " +
                       fixed(median(menu_rss) / minimal_now, 2) + "; " + runs);
    report_.figure("room rss MiB", fixed(median(room_rss), 1),
                   "at the room, the menu gone, over the minimal SDL2 program's " +
                       fixed(minimal_now, 1) + " MiB: ratio " +
                       fixed(median(room_rss) / minimal_now, 2) + "; " + runs);
    report_.figure("peak rss MiB", fixed(median(room_peak), 1),
                   "VmHWM at the room, over the minimal SDL2 program's " + fixed(minimal_high, 1) +
                       " MiB: ratio " + fixed(median(room_peak) / minimal_high, 2) + "; " + runs);
}

int usage() {
    std::cerr
        << "usage: bench_run BUILD_DIR RESULTS_FILE [--runs N] [--walks N] [--env NAME=VALUE]... "
           "[startup|room-load|ticks|menu-cpu|room]...\n";
    return 2;
}

} // namespace
} // namespace dl::bench

int main(int argc, char** argv) {
    using namespace dl::bench;
    if (argc < 3)
        return usage();
    Settings settings{.build = argv[1],
                      .results = argv[2],
                      .scratch = fs::path(argv[1]) / "bench-run",
                      .environment = {}};
    std::vector<std::string> wanted;
    for (int at = 3; at < argc; ++at) {
        const std::string arg = argv[at];
        if ((arg == "--runs" || arg == "--walks") && at + 1 < argc)
            (arg == "--runs" ? settings.runs : settings.walks) = std::stoi(argv[++at]);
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
        {"startup", [&] { benchmarks.startup(); }},
        {"room-load", [&] { benchmarks.room_load(); }},
        {"menu-cpu", [&] { benchmarks.menu_cpu(); }},
        {"room", [&] { benchmarks.room(); }},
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
