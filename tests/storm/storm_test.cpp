// SPDX-License-Identifier: MIT
// Random players, from start-up to the end: clicks anywhere (most of them on
// the places that do something), character keys and Tab, waits of any length,
// now and then a close request, and every message box answered late or early,
// in any way it can be answered. After every single event the game must still
// keep its rules. A failure names the seed; DL_STORM_SEED=<seed> replays it alone.
#include "game/room.h"
#include "game/window_list.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace dl::storm {
namespace {

using platform::PixelPoint;
using platform::PixelRect;

// Seeds run from 1 to this number; seeds_of_shard() deals them out among the shards.
constexpr int seed_count = 200;
// Enough for every player to reach an end: they grow eager to leave long before.
constexpr int most_events_per_player = 40000;

// The ways a program may end. Only finish goes with the closing message, which check_ending()
// holds against the other two.
enum class Ending { exit_button, close_request, finish };

const char* ending_name(Ending ending) {
    switch (ending) {
    case Ending::exit_button:
        return "Exit";
    case Ending::close_request:
        return "a close request";
    case Ending::finish:
        return "the finish";
    }
    return "?";
}

// Message boxes are not listed, so shown_windows() never offers one as the target of an ordinary
// event.
constexpr std::array<std::string_view, 4> game_windows{"frmSplash", "frmMainMenu", "frmDemo1",
                                                       "frmInventory"};
// check_ending() tells the closing message from other boxes by this title alone.
constexpr std::string_view closing_title = "Skerry3D System Message";
constexpr std::string_view unavailable_text = "That function is unavailable in this release.";
// Counted from the click that lifts the key to the closing message, to the millisecond.
constexpr std::uint64_t finish_delay_ms = 1000;
constexpr std::uint64_t door_opening_delay_ms = 150;

// A part of a window's client area, in pixels, and how often clicks aim at it
// among the window's places.
struct Spot {
    std::string_view window;
    PixelRect area;
    int weight;
};

// Weights count within one window only, together with anywhere_weight. The menu's add up to 99 and
// 5 more make 104, so Begin a New Game is aimed at in 8 of 104 clicks there and Exit in 1. Areas
// may overlap: a click aimed at the whole client area can still land on a button.
constexpr Spot spots[] = {
    {"frmSplash", {0, 0, 490, 284}, 1},
    {"frmMainMenu", {8, 432, 113, 33}, 20},   // Introduction
    {"frmMainMenu", {136, 432, 113, 33}, 8},  // Begin a New Game
    {"frmMainMenu", {264, 432, 113, 33}, 20}, // Load a Saved Game
    {"frmMainMenu", {392, 432, 113, 33}, 20}, // View the Credits
    {"frmMainMenu", {520, 432, 113, 33}, 1},  // Exit Driftlantern
    {"frmMainMenu", {0, 0, 640, 480}, 30},
    {"frmDemo1", {151, 233, 73, 124}, 30}, // the door
    {"frmDemo1", {128, 360, 117, 27}, 15}, // the doormat
    {"frmDemo1", {552, 448, 81, 25}, 10},  // the Inventory label
    {"frmDemo1", {0, 0, 640, 480}, 30},
    {"frmInventory", {8, 10, 70, 38}, 40}, // the doormat in the inventory: the key
    {"frmInventory", {0, 0, 634, 57}, 10},
};
// Clicks anywhere on a window, its frame and title bar included.
constexpr int anywhere_weight = 5;

constexpr auto& character_frames = game::walk_frames;
constexpr auto& walk_chain = game::walk_timers;

// What an event may do to the program as a whole.
struct Expectation {
    // Filled in by the function that carries the event out, and then held against the game by
    // check_rules().
    std::string what{}; // for the failure report
    // When empty, the program must go on, unless may_finish allows the finish.
    std::optional<Ending> must_end{};
    bool may_finish = false;
    bool asks_unavailable = false;
    bool begins_game = false;
};

// What the room may only ever change one way, as seen so far.
struct OneWayFacts {
    // Each fact starts false and, once one_way() has seen it true, stays true for the rest of the
    // game.
    bool opener_hidden = false;
    bool door_open = false;
    bool stand_still_hidden = false;
    bool walk_up_shown = false;
    bool trigger_hidden = false;
    bool trigger_disabled = false;
    bool mat_taken = false;
    bool inventory_shown = false;
};

// One random game. act() picks an event, carries it out and returns what it may do; check_rules()
// then compares that with the state of the windows. Message boxes are dealt with in the middle of
// an event, through the answer callback. Every choice draws from the one generator, so a seed
// replays the same game as long as the order and number of draws stay as they are.
class Player {
  public:
    // The callback keeps a pointer to this player, so a Player must stay where it was built.
    explicit Player(unsigned seed) : random_(seed) {
        game_.platform.program_dir = DL_BUILD_DIR; // where the build writes the menu music
        game_.message_box_delay_ms = 0;            // each answer picks its own delay
        game_.answer = [this](ui::Window& box) { answer(box); };
        // Some players hurry to the key, which they may find before, during or
        // after the walk; the others linger for thousands of events first.
        patience_ = chance(0.3) ? between(0, 60) : between(1000, 2000);
    }

    // Plays until the program ends; what went wrong, or nothing.
    std::optional<std::string> play() {
        // The loop stops after the first event that breaks a rule, but one event may add several
        // problems to the report.
        try {
            game_.start();
            record(0, "start-up");
            check_rules({.what = "start-up"});
            while (problems_.empty() && !game_.app->ended() && events_ < most_events_per_player) {
                ++events_;
                // Taken before the event, which may move the clock, so that the report shows when
                // the event began.
                const std::uint64_t at = game_.now();
                Expectation expected = act();
                record(at, expected.what);
                check_rules(expected);
            }
            if (problems_.empty() && !game_.app->ended())
                problem("the program has not ended after " + std::to_string(events_) + " events");
            if (problems_.empty())
                check_nothing_happens_after_the_end();
        } catch (const std::exception& failure) {
            // An exception becomes a problem like any other, which keeps the seed's last events in
            // the report.
            problem(std::string("the game threw: ") + failure.what());
        }
        if (problems_.empty())
            return std::nullopt;
        std::ostringstream report;
        for (const std::string& what : problems_)
            report << "  " << what << "\n";
        report << "the last events, oldest first:\n";
        for (const std::string& event : recent_)
            report << "  " << event << "\n";
        return report.str();
    }

    // Set whenever play() returned nothing, since a program that ends without a permitted ending
    // is reported as a problem.
    std::optional<Ending> ending() const { return ending_; }
    int events() const { return events_; }

  private:
    // Both ends are included, and low must not exceed high; picking from a list therefore needs a
    // list that is not empty.
    int between(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }
    bool chance(double odds) { return std::uniform_real_distribution(0.0, 1.0)(random_) < odds; }
    // While this holds, close requests are ten times rarer and the key is left alone, so that the
    // game goes on.
    bool lingering() const { return events_ < patience_; }

    void problem(const std::string& what) { problems_.push_back(what); }
    void expect(bool holds, const std::string& what) {
        if (!holds)
            problem(what);
    }
    void record(std::uint64_t at, const std::string& event) {
        recent_.push_back("#" + std::to_string(events_) + " at " + std::to_string(at) +
                          " ms: " + event);
        // Keeps the last 16 events, enough to show what led up to a failure.
        if (recent_.size() > 16)
            recent_.pop_front();
    }

    std::vector<std::string_view> shown_windows() {
        std::vector<std::string_view> shown;
        for (std::string_view name : game_windows)
            if (game_.shown(name))
                shown.push_back(name);
        return shown;
    }

    ui::Control& room(std::string_view control) { return game_.control("frmDemo1", control); }

    // --- The events ----------------------------------------------------------

    Expectation act() {
        std::vector<std::string_view> shown = shown_windows();
        if (shown.empty()) {
            problem("no window is shown, yet the program goes on");
            return {.what = "nothing to act on"};
        }
        std::string_view window = shown[between(0, int(shown.size()) - 1)];
        // Once patience has run out, about 1 event in 200 is a close request, so the game ends
        // long before most_events_per_player.
        const double close_odds = lingering() ? 0.0005 : 0.005;
        // One roll decides among all four kinds: the thresholds add up, giving about 12% waits,
        // 15% keys and 73% clicks.
        const double roll = std::uniform_real_distribution(0.0, 1.0)(random_);
        if (roll < close_odds)
            return close(window);
        if (roll < 0.12)
            return wait();
        if (roll < 0.27)
            return press_key(window);
        return click(window);
    }

    Expectation close(std::string_view window) {
        game_.close_request(window);
        Expectation expected{.what = "close request on " + std::string(window)};
        // Closing the inventory must not end the program. With must_end left empty, check_ending()
        // reports it if it does.
        if (window != "frmInventory")
            expected.must_end = Ending::close_request;
        return expected;
    }

    Expectation wait() {
        const int kind = between(0, 9);
        // One wait in ten is 0 ms, half are up to 200 ms, around the door's delay, and the rest
        // run up to 3 s, past the finish.
        const std::uint64_t ms = kind == 0 ? 0 : kind < 6 ? between(0, 200) : between(0, 3000);
        Expectation expected{.what = "wait " + std::to_string(ms) + " ms"};
        // Worked out before advance() moves the clock. With the key found at 5000 and the time at
        // 5900, a wait of 100 ms reaches 6000 and must finish the game; one of 99 must not.
        if (key_found_at_ && *key_found_at_ + finish_delay_ms <= game_.now() + ms)
            expected.must_end = Ending::finish;
        // Only waits get this, so a finish during a click or a key press is reported as no way to
        // end.
        expected.may_finish = true;
        game_.advance(ms);
        return expected;
    }

    Expectation press_key(std::string_view window) {
        static constexpr std::array named_keys{13, 27, 8, 32}; // Enter, Escape, Backspace, Space
        Expectation expected;
        if (chance(0.15)) {
            const bool shift = chance(0.3);
            expected.what = std::string(shift ? "Shift+Tab" : "Tab") + " on " + std::string(window);
            game_.tab(window, shift);
            return expected;
        }
        // One key in five is a named one; the others are the printable characters after the space.
        const int key =
            chance(0.2) ? named_keys[between(0, int(named_keys.size()) - 1)] : between(33, 126);
        expected.what = "key " + std::to_string(key) + " on " + std::string(window);
        // On the menu Enter and Space press the focused button. It is looked up before the key is
        // sent, because the press may unload the window.
        if (window == "frmMainMenu" && (key == 13 || key == 32))
            if (ui::Control* focused = game_.window(window).focused())
                expect_button(expected, focused->name());
        game_.key(window, key);
        return expected;
    }

    Expectation click(std::string_view window) {
        ui::Window& target = game_.window(window);
        // The client area with its corner at 0,0, as the points are in client pixels. A point on
        // the frame or title bar lies outside it and has no receiver.
        PixelRect client{0, 0, target.client_rect().width, target.client_rect().height};
        PixelPoint at;
        ui::Control* receiver;
        bool lifts_key;
        // A lingering player does not lift the key yet: the end would come a second later.
        do {
            at = pick_point(window, target);
            receiver = client.contains(at) ? target.receiver_at(at) : nullptr;
            // The room has a picDoormat too, so the window's name must match as well.
            lifts_key = window == "frmInventory" && receiver && receiver->name() == "picDoormat";
        } while (lifts_key && lingering());
        Expectation expected{.what = "click on " + std::string(window) + " at " +
                                     std::to_string(at.x) + "," + std::to_string(at.y)};
        // The name is copied before the click is sent, since the click may destroy the window the
        // receiver belongs to.
        if (receiver) {
            expected.what += " (" + std::string(receiver->name()) + ")";
            if (window == "frmMainMenu")
                expect_button(expected, receiver->name());
        }
        // Only the first lift counts: another click on the mat must not put off the door or the
        // finish.
        if (lifts_key && !key_found_at_)
            key_found_at_ = game_.now();
        game_.click(window, at.x, at.y);
        return expected;
    }

    // Shared by clicks and by keys on the focused button, so that both must have the same effect.
    // A control with another name leaves the expectation as it was.
    void expect_button(Expectation& expected, std::string_view button) {
        if (button == "cmdExit")
            expected.must_end = Ending::exit_button;
        else if (button == "cmdNewGame")
            expected.begins_game = true;
        else if (button == "cmdIntro" || button == "cmdLoad" || button == "cmdCredits")
            expected.asks_unavailable = true;
    }

    // A point of a window in client pixels: on one of its places, or anywhere
    // on the window, its frame and title bar included.
    PixelPoint pick_point(std::string_view window, ui::Window& target) {
        // The pick walks through the window's weights until it falls below zero. In the inventory
        // the total is 5 + 40 + 10 = 55: a pick of 45 leaves 5 after the mat and -5 after the
        // second place, which is chosen; a pick of 52 leaves 2 and goes anywhere.
        int total = anywhere_weight;
        for (const Spot& spot : spots)
            if (spot.window == window)
                total += spot.weight;
        int pick = between(0, total - 1);
        for (const Spot& spot : spots) {
            if (spot.window != window)
                continue;
            pick -= spot.weight;
            if (pick < 0)
                return {spot.area.x + between(0, spot.area.width - 1),
                        spot.area.y + between(0, spot.area.height - 1)};
        }
        // The outer rectangle expressed in client pixels, so points left of or above the client
        // area are negative. If the client area starts 4 pixels into a window 100 wide, x runs
        // from -4 to 95.
        PixelRect client = target.client_rect();
        PixelRect outer = target.outer_rect();
        return {between(-client.x, outer.width - client.x - 1),
                between(-client.y, outer.height - client.y - 1)};
    }

    // --- Message boxes -------------------------------------------------------

    // Called while a box waits for its answer: the player reads for a while,
    // may click and type at the windows beneath, and answers in one of the
    // ways a box can be answered.
    void answer(ui::Window& box) {
        // The same box may ask several times. The first call records the windows beneath and how
        // often to distract; each later call first checks that the distraction before it changed
        // nothing.
        if (box.handle() != open_box_) {
            open_box_ = box.handle();
            under_box_ = snapshot();
            distractions_left_ = between(0, 3);
        } else if (snapshot() != under_box_) {
            problem("the windows beneath the message box \"" + box.caption() +
                    "\" changed while it was open");
        }
        int boxes = 0;
        // Counts the loaded windows by name, each match adding 1, so a second box opened over the
        // first shows up here.
        for (ui::Window* window : game_.app->loaded_windows())
            boxes += window->name() == "MessageBox";
        expect(boxes == 1, std::to_string(boxes) + " message boxes are open at once");
        game_.platform.set_now(game_.now() + (chance(0.5) ? between(0, 100) : between(0, 3000)));
        // With 2 left, two calls distract and the third answers. Every call queues something for
        // the box to act on, and once the count is used up each further call tries to dismiss it.
        if (distractions_left_-- > 0)
            distract(box);
        else
            dismiss(box);
    }

    void push_click(ui::Window& window, PixelPoint client_point) {
        PixelRect client = window.client_rect();
        // Turns client pixels into the window pixels that platform events carry, by adding the
        // offset of the client area.
        PixelPoint at{client.x + client_point.x, client.y + client_point.y};
        using Type = platform::PlatformEvent::Type;
        for (Type type : {Type::mouse_move, Type::mouse_down, Type::mouse_up})
            game_.platform.push({.type = type, .window = window.handle(), .point = at});
    }

    void push_key(ui::Window& window, int key) {
        game_.platform.push({.type = platform::PlatformEvent::Type::key_ascii,
                             .window = window.handle(),
                             .key_ascii = key});
    }

    // Clicks and keys that must change nothing: aimed at the windows beneath,
    // or at the box's text.
    void distract(ui::Window& box) {
        std::vector<std::string_view> shown = shown_windows();
        // With nothing shown beneath, or one time in five, the click goes to the middle of the
        // box's text, which must not close it.
        if (shown.empty() || chance(0.2)) {
            PixelRect text = box.control("lblText").rect();
            push_click(box, {text.x + text.width / 2, text.y + text.height / 2});
            return;
        }
        ui::Window& beneath = game_.window(shown[between(0, int(shown.size()) - 1)]);
        if (chance(0.3)) {
            // Half of these are Enter, which would press a focused button if the window beneath
            // still took input.
            push_key(beneath, chance(0.5) ? 13 : between(32, 126));
            return;
        }
        PixelRect client = beneath.client_rect();
        push_click(beneath, {between(0, client.width - 1), between(0, client.height - 1)});
    }

    void dismiss(ui::Window& box) {
        // Five ways, equally likely: Enter, Space, Escape, a click on OK and a close request.
        switch (between(0, 4)) {
        case 0:
            push_key(box, 13);
            break;
        case 1:
            push_key(box, 32);
            break; // OK has the focus
        case 2:
            push_key(box, 27);
            break;
        case 3: {
            PixelRect ok = box.control("cmdOK").rect();
            // The -1 keeps the click on the button: offsets run from 0 to one less than its width
            // and height.
            push_click(box, {ok.x + between(0, ok.width - 1), ok.y + between(0, ok.height - 1)});
            break;
        }
        default:
            game_.platform.push(
                {.type = platform::PlatformEvent::Type::close_request, .window = box.handle()});
        }
    }

    // Everything the handlers and the clock can change in the game's windows.
    std::string snapshot() {
        // Plain text, so that two states compare with a single string comparison. Hidden windows
        // count as well, as long as they are loaded.
        std::ostringstream state;
        for (std::string_view name : game_windows) {
            if (!game_.loaded(name))
                continue;
            ui::Window& window = game_.window(name);
            PixelRect at = window.outer_rect();
            state << name << (window.visible() ? " shown" : " hidden") << " at " << at.x << ","
                  << at.y << "\n";
            for (auto& control : window.controls()) {
                state << " " << control->name() << (control->visible() ? " v" : " -")
                      << (control->enabled() ? "e" : "-") << " " << control->caption();
                // With the deadline included, a timer that fires and starts again beneath a box
                // shows up even if nothing visible changed.
                if (auto due = control->timer_deadline())
                    state << " due " << *due;
                state << "\n";
            }
        }
        return state.str();
    }

    // --- The rules -----------------------------------------------------------

    void check_rules(const Expectation& expected) {
        // The ending comes first, because after it there are no windows left to ask; the room's
        // rules need the room to be loaded.
        check_ending(expected);
        if (game_.app->ended()) {
            check_ended_program();
            return;
        }
        check_windows(expected);
        if (game_.loaded("frmDemo1"))
            check_room();
    }

    void check_ending(const Expectation& expected) {
        const bool ended = game_.app->ended();
        // Counts over the whole game, not just this event, so a second closing message is caught
        // whenever it comes.
        const std::size_t closing_boxes = std::count_if(
            game_.message_boxes.begin(), game_.message_boxes.end(),
            [](const testing::SeenMessageBox& box) { return box.title == closing_title; });
        expect(closing_boxes <= 1, std::to_string(closing_boxes) + " closing messages were shown");
        if (!ended) {
            // The message is put together even when the rule holds, hence the test before must_end
            // is read.
            expect(!expected.must_end,
                   "the program goes on after " + expected.what + ", which should end it by " +
                       (expected.must_end ? ending_name(*expected.must_end) : ""));
            expect(closing_boxes == 0, "the closing message was shown, yet the program goes on");
            // Catches an overdue finish after any event, not only after a wait that was expected
            // to reach it.
            expect(!key_found_at_ || game_.now() < *key_found_at_ + finish_delay_ms,
                   "no finish 1000 ms after the key was found");
            return;
        }
        // A required ending outranks a merely possible one. Whichever is taken, the closing
        // message must then agree with it.
        if (expected.must_end) {
            ending_ = expected.must_end;
        } else if (expected.may_finish) {
            ending_ = Ending::finish;
        } else {
            problem("the program ended after " + expected.what + ", which is no way to end it");
            return;
        }
        const bool finished = closing_boxes == 1;
        expect(finished == (ending_ == Ending::finish),
               std::string("the program ended by ") + ending_name(*ending_) +
                   (finished ? " after" : " without") + " the closing message");
        // The box must carry the exact time, however far the wait ran on: with the key found at
        // 5000 it must say 6000, even if the wait was meant to reach 8000.
        if (finished && key_found_at_)
            expect(game_.message_boxes.back().at_ms == *key_found_at_ + finish_delay_ms,
                   "the closing message came at " +
                       std::to_string(game_.message_boxes.back().at_ms) +
                       " ms, the key was found at " + std::to_string(*key_found_at_) + " ms");
    }

    void check_ended_program() {
        expect(game_.app->loaded_windows().empty(), "windows are still loaded after the end");
        expect(game_.platform.windows().empty(), "on-screen windows remain after the end");
        expect(game_.platform.music_playing == 0, "the music plays on after the end");
    }

    void check_windows(const Expectation& expected) {
        // Every box must be opened, answered and closed within the event that caused it.
        expect(game_.app->open_message_box() == nullptr,
               "a message box is still open between events");
        // One instance per window, and the loaded window is the one in its slot.
        // A window has its on-screen window from the first time it shows.
        std::vector<ui::Window*> loaded = game_.app->loaded_windows();
        std::size_t ever_shown = 0;
        for (ui::Window* window : loaded) {
            ui::Form* slot = game_.app->existing_form(window->name());
            // A second instance of a window fails here, because its name leads to the slot of the
            // first.
            expect(slot && slot->loaded() && &slot->window() == window,
                   std::string(window->name()) + " is loaded outside its slot");
            // Loaded but not yet shown, as the inventory is when a game begins; such a window must
            // not claim to be visible.
            if (!window->handle()) {
                expect(!window->visible(),
                       std::string(window->name()) + " is visible without an on-screen window");
                continue;
            }
            ++ever_shown;
            auto native = game_.platform.windows().find(window->handle());
            expect(native != game_.platform.windows().end() &&
                       native->second.visible == window->visible() &&
                       native->second.rect == window->outer_rect(),
                   std::string(window->name()) + " differs from its on-screen window");
        }
        // The loop above finds a window that lacks its on-screen one; comparing the totals finds
        // on-screen windows that no loaded window owns.
        expect(game_.platform.windows().size() == ever_shown,
               std::to_string(game_.platform.windows().size()) + " on-screen windows for " +
                   std::to_string(ever_shown) + " loaded windows that have shown");
        // Counted by title over everything the platform ever made, so a window destroyed and built
        // again is caught too.
        std::map<std::string, int> made;
        for (const std::string& title : game_.platform.window_history())
            ++made[title];
        for (const ui::WindowDescription* description : game::window_list())
            expect(made[std::string(description->caption)] <= 1,
                   std::string(description->name) + " was made more than once");

        const bool splash = game_.loaded("frmSplash");
        const bool menu = game_.loaded("frmMainMenu");
        const bool room = game_.loaded("frmDemo1");
        expect(!splash || game_.shown("frmSplash"), "the splash is loaded but hidden");
        expect(!menu || game_.shown("frmMainMenu"), "the menu is loaded but hidden");
        expect(!room || game_.shown("frmDemo1"), "the room is loaded but hidden");
        // Exactly one of the three, so neither an overlap nor a gap is left when one window hands
        // over to the next.
        expect(int(splash) + int(menu) + int(room) == 1,
               "splash, menu and room loaded together: " + std::to_string(splash) +
                   std::to_string(menu) + std::to_string(room));
        expect(room == game_.loaded("frmInventory"),
               "the inventory is loaded without the room, or the other way");
        // Remembered for the rest of the game: once the room has been loaded, the menu may not
        // return.
        if (room)
            saw_room_ = true;
        expect(!saw_room_ || !menu, "the menu is back after the room was shown");
        expect(game_.platform.music_playing == (menu ? 1 : 0),
               std::to_string(game_.platform.music_playing) + " menu tunes play with the menu " +
                   (menu ? "loaded" : "not loaded"));

        if (expected.begins_game)
            expect(room && !game_.shown("frmInventory"),
                   "\"Begin a New Game\" did not lead to the room with the inventory hidden");
        const std::size_t boxes = game_.message_boxes.size();
        // Compared with the count after the previous event: an unavailable function must add
        // exactly one box, and anything else none.
        if (expected.asks_unavailable)
            expect(boxes == boxes_seen_ + 1 && game_.message_boxes.back().text == unavailable_text,
                   "an unavailable function did not say so, once");
        else
            expect(boxes == boxes_seen_, "a message box came unasked");
        boxes_seen_ = boxes;
    }

    // now may be false until it is first true; from then on, false is a problem. Each call must
    // pass the same seen for the same fact.
    void one_way(bool now, bool& seen, const std::string& what_came_back) {
        expect(!seen || now, what_came_back);
        seen = seen || now;
    }

    void check_room() {
        auto visible = [&](std::string_view control) { return room(control).visible(); };
        auto running = [&](std::string_view timer) { return room(timer).enabled(); };
        ui::Control& inventory_mat = game_.control("frmInventory", "picDoormat");

        one_way(!visible("lblDoorOpener"), facts_.opener_hidden, "lblDoorOpener is visible again");
        one_way(visible("shpDoor"), facts_.door_open, "the open door closed again");
        one_way(!visible("picStandStill"), facts_.stand_still_hidden, "picStandStill came back");
        one_way(visible("picWalkUp"), facts_.walk_up_shown, "picWalkUp went away again");
        one_way(!visible("lblDoorwayTrigger"), facts_.trigger_hidden,
                "lblDoorwayTrigger is visible again");
        one_way(!room("lblDoorwayTrigger").enabled(), facts_.trigger_disabled,
                "lblDoorwayTrigger is enabled again");
        one_way(!visible("picDoormat"), facts_.mat_taken, "the room's doormat came back");
        one_way(game_.shown("frmInventory"), facts_.inventory_shown,
                "the inventory window was hidden again");
        // Taking the mat must remove it from the room and show it in the inventory within the same
        // event.
        expect(inventory_mat.visible() == !visible("picDoormat"),
               "the doormat is in both windows or in neither");
        expect(game_.window("frmDemo1").outer_rect() == (PixelRect{80, 60, 640, 480}),
               "the room moved");

        // The walk: every frame on show belongs to a pass whose next row will
        // hide it, so there are never more walk frames than running chain
        // timers after the first; and the character never vanishes.
        int frames = 0, walk_frames = 0, chain_running = 0, chain_after_first = 0;
        for (std::string_view frame : character_frames)
            if (visible(frame)) {
                ++frames;
                // Standing and being at the door are resting frames, which no later step of the
                // walk has to hide, so they are left out of the count.
                walk_frames += frame != character_frames[game::standing_frame] &&
                               frame != character_frames[game::frame_at_the_door];
            }
        for (std::string_view timer : walk_chain)
            if (running(timer)) {
                ++chain_running;
                // The first and the last timer of the chain are left out. With two of the others
                // running, at most two walk frames may show.
                chain_after_first += timer != walk_chain.front() && timer != walk_chain.back();
            }
        expect(frames >= 1, "the character is nowhere");
        expect(walk_frames <= chain_after_first, std::to_string(walk_frames) +
                                                     " walk frames shown for " +
                                                     std::to_string(chain_after_first) + " passes");
        expect(!visible("picStandStill") || frames == 1, "the character stands and walks at once");
        // With no chain timer running, only two states are allowed: standing still, or picWalkUp
        // as the only frame with the doorway trigger hidden.
        if (chain_running == 0)
            expect(visible("picStandStill") ||
                       (frames == 1 && visible("picWalkUp") && !visible("lblDoorwayTrigger")),
                   "the walk is over, but the character is neither standing nor at the door");
        // Required in one direction only: the timer may run without the speech, but the speech may
        // not stay without the timer.
        expect(!visible("lblDoorIsLocked") || running("speechDoorIsLocked"),
               "the locked-door speech shows with no timer to hide it");
        expect(!running("speechDoorIsLocked") || !visible("lblDoorwayTrigger"),
               "the speech timer runs before the walk has reached the door");

        // The key, the door and the finish.
        const bool key_found = key_found_at_.has_value();
        // With the key found at 5000, the door must be closed at 5149 and open from 5150.
        const bool door_due = key_found && game_.now() >= *key_found_at_ + door_opening_delay_ms;
        expect(visible("lblKey") == key_found, "the key speech and the key disagree");
        expect(!visible("lblDoorOpener") == key_found, "lblDoorOpener and the key disagree");
        expect(running("timKey") == key_found && running("timFinish") == key_found,
               "timKey or timFinish and the key disagree");
        // Not an equality, as the timer may have stopped again once the door is open.
        expect(!running("timOpenDoor") || key_found, "timOpenDoor runs without the key");
        expect(visible("shpDoor") == door_due,
               "the door is not open exactly from 150 ms after the key");
        expect(!room("lblDoorwayTrigger").enabled() == visible("shpDoor"),
               "lblDoorwayTrigger is disabled without the open door, or the other way");
        expect(!key_found || inventory_mat.visible(), "the inventory's doormat left after the key");
    }

    // After the end no event reaches the game, and nothing comes back.
    void check_nothing_happens_after_the_end() {
        // A copy, because the platform's own list would grow along with any window made below and
        // the comparison would miss it.
        const std::vector<std::string> made = game_.platform.window_history();
        const std::size_t boxes = game_.message_boxes.size();
        using Type = platform::PlatformEvent::Type;
        // Takes handles to count up from 1, so that events reach the number of every window the
        // game made, although those windows are gone.
        for (platform::WindowHandle handle = 1; handle <= platform::WindowHandle(made.size());
             ++handle)
            for (Type type : {Type::mouse_down, Type::mouse_up, Type::key_ascii,
                              Type::close_request, Type::quit})
                game_.platform.push(
                    {.type = type, .window = handle, .point = {200, 300}, .key_ascii = 13});
        game_.app->process_pending();
        // Ten times the finish delay, so that a timer left running would have fired by now.
        game_.advance(10000);
        expect(game_.app->ended(), "the program came back to life");
        check_ended_program();
        expect(game_.platform.window_history() == made, "a window was made after the end");
        expect(game_.message_boxes.size() == boxes, "a message box came after the end");
    }

    // Shared by events, answers and delays; one more draw anywhere changes what every seed plays
    // from there on.
    std::mt19937 random_;
    testing::Harness game_;
    int patience_ = 0;
    int events_ = 0;
    std::vector<std::string> problems_;
    std::deque<std::string> recent_;
    std::optional<Ending> ending_;
    // The time of the first click that lifts the key, empty before it. The rules for the door, the
    // timers and the finish are all measured from it.
    std::optional<std::uint64_t> key_found_at_;
    OneWayFacts facts_;
    bool saw_room_ = false;
    // Brought up to date only while the program runs, so the closing message never counts as a box
    // that came unasked.
    std::size_t boxes_seen_ = 0;
    // 0 until the first box asks; a different handle is what marks a new box.
    platform::WindowHandle open_box_ = 0;
    std::string under_box_;
    int distractions_left_ = 0;
};

// The seeds run in shards that can run side by side.
constexpr int shard_count = 10;

std::vector<unsigned> seeds_of_shard(int shard) {
    // A single named seed runs in shard 0 and the other shards play nothing; text that is not a
    // number makes std::stoul throw.
    if (const char* one = std::getenv("DL_STORM_SEED"))
        return shard == 0 ? std::vector{unsigned(std::stoul(one))} : std::vector<unsigned>{};
    std::vector<unsigned> seeds;
    // Shard 3 takes 3, 13, ... 193 and so plays the seeds 4, 14, ... 194, twenty in all; no seed
    // falls into two shards.
    for (int seed = shard; seed < seed_count; seed += shard_count)
        seeds.push_back(unsigned(seed + 1));
    return seeds;
}

class RandomPlayers : public ::testing::TestWithParam<int> {};

TEST_P(RandomPlayers, KeepEveryRuleFromStartUpToTheEnd) {
    std::map<Ending, int> endings;
    long total_events = 0;
    int failures = 0;
    // The seeds as they start, so that a crash names its seed too.
    std::cout << "storm: seeds";
    for (unsigned seed : seeds_of_shard(GetParam())) {
        std::cout << " " << seed << std::flush;
        Player player(seed);
        if (std::optional<std::string> report = player.play()) {
            std::cout << std::endl;
            ADD_FAILURE() << "seed " << seed << " (replay with DL_STORM_SEED=" << seed
                          << "), event " << player.events() << ":\n"
                          << *report;
            // The third failing seed ends the shard at once: its remaining seeds are not played
            // and the summary is not printed.
            if (++failures == 3)
                return;
            continue;
        }
        // Reached only when play() found nothing wrong, so an ending is set and the game did end.
        ++endings[*player.ending()];
        total_events += player.events();
    }
    std::cout << "\nstorm: " << total_events << " events;";
    for (auto [ending, count] : endings)
        std::cout << " " << count << " ended by " << ending_name(ending) << ";";
    std::cout << "\n";
}

// The range leaves out its upper end, giving shards 0 to 9, each a test of its own that can run in
// a separate process.
INSTANTIATE_TEST_SUITE_P(Storm, RandomPlayers, ::testing::Range(0, shard_count));

} // namespace
} // namespace dl::storm
