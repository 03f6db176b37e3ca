// SPDX-License-Identifier: MIT
// The window and control model on its own: a few small windows of the test's
// making, no pictures, a virtual clock and no display.
#include "tests/support/harness.h"
#include "ui/text.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>

namespace dl::ui {
namespace {

using testing::Harness;

// What the handlers of a test window saw, in order. Each handler is a note
// kept by the journal, so it lives as long as the journal.
class Journal {
  public:
    Journal() = default;
    // A copied or moved journal would carry notes whose reference still names the old one, so
    // lines would land in the wrong place. Deleting the copies also rules out moves, and makes
    // every TestWindow uncopyable with it.
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // One entry for each handler run, oldest first. Tests that play several rounds on one window
    // clear it between them.
    std::vector<std::string> lines;

    // A handler that writes `line`, then runs `then`.
    Handler note(std::string line, Handler then = nullptr) {
        // The handler is made from the note as it lies in the deque, not from the temporary.
        // Appending to a deque never moves the elements already there, so handlers given out
        // earlier stay good while a window adds more; a vector would move its notes as it grew.
        return notes_.emplace_back(Note{*this, std::move(line), then});
    }

  private:
    struct Note {
        Journal& journal;
        std::string line;
        Handler then;
        void operator()(Script& app) const {
            // The line is written before `then` runs, so the journal has the tick or click even
            // when `then` goes on to switch off the very timer that called.
            journal.lines.push_back(line);
            if (then)
                then(app);
        }
    };
    std::deque<Note> notes_;
};

// Places are in twips, 15 to the pixel in these tests: 150, 150, 300, 300 covers pixels 10 to 29
// each way. A null `on_click` makes a label that nobody listens to, which is not the same as a
// disabled one: the hit test tells them apart.
ControlDescription label(std::string_view name, Twips left, Twips top, Twips width, Twips height,
                         Handler on_click, bool visible = true, bool enabled = true) {
    return {.name = name,
            .kind = ControlKind::Label,
            .left = left,
            .top = top,
            .width = width,
            .height = height,
            .visible = visible,
            .enabled = enabled,
            .back_style = BackStyle::Transparent,
            .on_click = on_click};
}

// A test window and its controls, their handlers writing into one journal.
struct TestWindow {
    // Declared first, so it exists before the controls whose handlers write into it and is
    // destroyed after them.
    Journal journal;
    std::vector<ControlDescription> controls;
    WindowDescription description;
    // Points into this same object. The derived constructors assign to `description` in place, so
    // the pointer holds for whatever they fill in, and since the journal forbids copies it can
    // never point into another window.
    std::array<const WindowDescription*, 1> list{&description};
};

// A 200 x 100 px borderless window, its controls stacked front-most first.
struct StackWindow : TestWindow {
    // In pixels: lblFront spans x 10 to 29, lblBack 10 to 49 and lblDisabled 40 to 59, all on rows
    // 10 to 29; fraBox spans 100 to 179 by 50 to 89; imgFront 10 to 39 and imgBack 20 to 49, on
    // rows 60 to 89. The order of the list is the stacking order, so moving an entry changes which
    // control a click reaches. The timer and the shape lead it and cover the whole client area, so
    // each click in the tests also shows that they let it through.
    StackWindow() {
        controls = {
            {.name = "timTick",
             .kind = ControlKind::Timer,
             .left = 0,
             .top = 0,
             .width = 3000,
             .height = 1500,
             .interval_ms = 100,
             .on_timer = journal.note("tick")},
            {.name = "shpCover",
             .kind = ControlKind::Shape,
             .left = 0,
             .top = 0,
             .width = 3000,
             .height = 1500},
            label("lblHidden", 150, 150, 300, 300, journal.note("lblHidden"), false),
            label("lblDisabled", 600, 150, 300, 300, journal.note("lblDisabled"), true, false),
            label("lblFront", 150, 150, 300, 300, journal.note("lblFront")),
            label("lblBack", 150, 150, 600, 300, journal.note("lblBack")),
            label("lblSilent", 1500, 150, 300, 300, nullptr),
            {.name = "fraBox",
             .kind = ControlKind::Frame,
             .left = 1500,
             .top = 750,
             .width = 1200,
             .height = 600,
             .on_click = journal.note("fraBox")},
            {.name = "lblChild",
             .kind = ControlKind::Label,
             .container = "fraBox",
             .left = 150,
             .top = 150,
             .width = 2000,
             .height = 150,
             .back_style = BackStyle::Transparent,
             .on_click = journal.note("lblChild")},
            {.name = "imgFront",
             .kind = ControlKind::Image,
             .left = 150,
             .top = 900,
             .width = 450,
             .height = 450,
             .on_click = journal.note("imgFront")},
            {.name = "imgBack",
             .kind = ControlKind::Image,
             .left = 300,
             .top = 900,
             .width = 450,
             .height = 450,
             .on_click = journal.note("imgBack")},
            label("lblOutside", 3000, 1500, 300, 300, journal.note("lblOutside")),
        };
        // Assigned only after `controls` is complete, since the description takes the finished
        // list.
        description = {.name = "frmStack",
                       .caption = "Stack",
                       .client_width = 3000,
                       .client_height = 1500,
                       .controls = controls};
    }
};

// StackWindow is built before Harness, so `list` already points at a filled description when
// Harness receives it. Swapping the bases would hand over a list that is not yet built.
struct HarnessWithStack : StackWindow, Harness {
    HarnessWithStack() : Harness(list) {
        act([&] { app->show("frmStack"); });
    }
};

TEST(HitTest, ClickGoesToTheFrontMostVisibleEnabledControlAlone) {
    struct Case {
        const char* what;
        int x, y;
        const char* receiver; // "" for none: the window itself, which does nothing
    };
    // Two spots need more than one rule. At 45, 15 the disabled label lies in front as well, so
    // the click passes through it to reach lblBack. At 185, 60 lblChild's own rectangle still
    // reaches: it starts at 100 + 10 = 110 and is 133 pixels wide, but the frame ends at 180 and
    // cuts it off there.
    const Case cases[] = {
        {"front label over a back label on one spot", 15, 15, "lblFront"},
        {"back label where only it lies", 45, 15, "lblBack"},
        {"a disabled label passes the click to what lies beneath", 55, 15, ""},
        {"a label with no handler keeps the click from the frame beneath", 105, 15, ""},
        {"a frame child takes the click within its frame", 115, 65, "lblChild"},
        {"the frame clips its child: outside the frame the child is not there", 185, 60, ""},
        {"the frame itself where no child lies", 105, 85, "fraBox"},
        {"an image in front of another takes the click over its whole rectangle", 25, 65,
         "imgFront"},
        {"the image behind it where the front one does not reach", 45, 65, "imgBack"},
        {"timers and shapes never take a click", 190, 5, ""},
    };
    for (const Case& c : cases) {
        // A new game for each case, so that the journal holds the lines of this one click and
        // nothing from the case before.
        HarnessWithStack game;
        game.click("frmStack", c.x, c.y);
        std::vector<std::string> expected;
        if (*c.receiver)
            expected.emplace_back(c.receiver);
        // The whole journal is compared, so a click that reached the right control and a second
        // one as well fails too.
        EXPECT_EQ(game.journal.lines, expected) << c.what << " at " << c.x << ", " << c.y;
    }
}

// Two controls at this spot are now hidden, lblHidden from the start and lblFront by the call, and
// the click has to pass over both.
TEST(HitTest, HidingTheFrontLabelHandsTheSpotToTheOneBehind) {
    HarnessWithStack game;
    game.act([&] { game.control("frmStack", "lblFront").set_visible(false); });
    game.click("frmStack", 15, 15);
    EXPECT_EQ(game.journal.lines, std::vector<std::string>{"lblBack"});
}

TEST(HitTest, ControlWhollyOutsideTheClientAreaIsNeitherSeenNorClicked) {
    HarnessWithStack game;
    Window& window = game.window("frmStack");
    Control& outside = window.control("lblOutside");
    // The label starts at 3000, 1500 twips, which is pixel 200, 100, while the client area's last
    // pixel is 199, 99. They touch at a corner but share nothing, so the intersection has no
    // width.
    EXPECT_EQ(intersect(outside.rect(), outside.clip()).width, 0);
    EXPECT_EQ(window.receiver_at({199, 99}), nullptr);
}

// The press falls on lblFront and the release, 30 pixels to the right, on lblBack. Both have
// handlers, so a click given to either end of the movement would show in the journal.
TEST(HitTest, ReleaseOverAnotherReceiverIsNoClick) {
    HarnessWithStack game;
    Window& window = game.window("frmStack");
    // Pushed events carry points counted from the window's corner, frame included, so the client
    // area's offset is added to the client pixels.
    platform::PixelRect client = window.client_rect();
    game.platform.push({.type = platform::PlatformEvent::Type::mouse_down,
                        .window = window.handle(),
                        .point = {client.x + 15, client.y + 15}});
    game.platform.push({.type = platform::PlatformEvent::Type::mouse_up,
                        .window = window.handle(),
                        .point = {client.x + 45, client.y + 15}});
    game.app->process_pending();
    EXPECT_TRUE(game.journal.lines.empty());
}

// Where the screen lies is asked when a window is laid out, never on the way
// of a click: the hit test works from the window as last laid out.
TEST(HitTest, AClickAsksTheMachineNothingOfTheScreen) {
    // Counts the questions and passes on the real answer, so the layout is the same as on the
    // plain headless platform.
    struct CountingScreen final : platform::HeadlessPlatform {
        int asked = 0;
        platform::PixelRect screen_rect() override {
            ++asked;
            return HeadlessPlatform::screen_rect();
        }
    };
    // The window and the machine are declared before the application that uses them, so they are
    // destroyed after it.
    StackWindow stack;
    CountingScreen machine;
    Application app(machine, stack.list);
    app.run_step([&] { app.show("frmStack"); });
    app.process_pending();
    // Showing the window must have asked at least once. Otherwise the counter might not be wired
    // to anything, and the zero at the end would prove nothing.
    ASSERT_GT(machine.asked, 0);
    // Reset before the client area is read below, so working out the point has to leave the screen
    // alone as well.
    machine.asked = 0;
    const Window& window = app.existing_form("frmStack")->window();
    const platform::PixelPoint at{window.client_rect().x + 15, window.client_rect().y + 15};
    for (auto type :
         {platform::PlatformEvent::Type::mouse_move, platform::PlatformEvent::Type::mouse_down,
          platform::PlatformEvent::Type::mouse_up})
        machine.push({.type = type, .window = window.handle(), .point = at});
    app.process_pending();
    EXPECT_EQ(stack.journal.lines, std::vector<std::string>{"lblFront"});
    EXPECT_EQ(machine.asked, 0);
}

// --- Timers ------------------------------------------------------------------------

void switch_off(Script& app, std::string_view timer) {
    // The form's name is fixed, so this serves only handlers of the TimerWindow below.
    app.form("frmTimers")[timer].set_enabled(false);
}

struct TimerWindow : TestWindow {
    TimerWindow() {
        // Loading must not start any of these. timBusy with its 100 ms would otherwise write a
        // line into every case below, and none of them expects one.
        controls = {
            {.name = "timOnce",
             .kind = ControlKind::Timer,
             .interval_ms = 150,
             .on_timer = journal.note("once", [](Script& app) { switch_off(app, "timOnce"); })},
            {.name = "timEvery",
             .kind = ControlKind::Timer,
             .interval_ms = 2000,
             .on_timer = journal.note("every")},
            {.name = "timBusy",
             .kind = ControlKind::Timer,
             .interval_ms = 100,
             .on_timer = journal.note("busy", [](Script& app) { switch_off(app, "timBusy"); })},
        };
        description = {
            .name = "frmTimers", .client_width = 1500, .client_height = 1500, .controls = controls};
    }
};

// The form is loaded but never shown: timers count down in a window that is not on the screen.
struct TimerGame : TimerWindow, Harness {
    TimerGame() : Harness(list) {
        act([&] { app->load("frmTimers"); });
    }
    void enable(std::string_view timer, bool on = true) {
        act([&] { control("frmTimers", timer).set_enabled(on); });
    }
    // When each tick came, as "name@ms".
    std::vector<std::string> ticks_until(std::uint64_t end) {
        // `end` is a time on the virtual clock, not a duration: after a script that advanced to
        // 1500, an `end` of 4000 watches 2500 ms more. The clock moves one millisecond at a time,
        // so the stamp on a tick is the exact moment it came; one long step would give several
        // ticks the same late time. Lines written before the call are left out, and an `end`
        // already reached gives an empty list.
        std::vector<std::string> seen;
        while (now() < end) {
            std::size_t before = journal.lines.size();
            advance(1);
            for (std::size_t i = before; i < journal.lines.size(); ++i)
                seen.push_back(journal.lines[i] + "@" + std::to_string(now()));
        }
        return seen;
    }
};

TEST(Timers, FollowTheFiveRules) {
    struct Case {
        const char* rule;
        // Runs first, from time 0. Ticks that came while it advances the clock would not be
        // listed, so the scripts stop short of the first one.
        std::function<void(TimerGame&)> script;
        std::uint64_t until;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"switching on starts a countdown; a handler that switches its timer off makes it fire "
         "once",
         [](TimerGame& g) { g.enable("timOnce"); },
         1000,
         {"once@150"}},
        {"a timer left on ticks every interval",
         [](TimerGame& g) { g.enable("timEvery"); },
         6500,
         {"every@2000", "every@4000", "every@6000"}},
        {"switching on a running timer leaves its countdown alone",
         [](TimerGame& g) {
             g.enable("timEvery");
             g.advance(1500);
             // On at 0 and again at 1500: the tick still comes at 2000. A countdown started over
             // would end at 3500, past the 2500 watched, and the list would be empty.
             g.enable("timEvery");
         },
         2500,
         {"every@2000"}},
        {"switching off drops the countdown under way; on again starts afresh",
         [](TimerGame& g) {
             g.enable("timEvery");
             g.advance(1500);
             // Off and on at the same moment, 1500, is enough to lose the 1500 ms already counted:
             // the next tick comes at 1500 + 2000 = 3500, and none at 2000.
             g.enable("timEvery", false);
             g.enable("timEvery");
         },
         4000,
         {"every@3500"}},
    };
    for (const Case& c : cases) {
        TimerGame game;
        c.script(game);
        EXPECT_EQ(game.ticks_until(c.until), c.expected) << c.rule;
    }
}

TEST(Timers, CountdownsMissedWhileBusyGiveOneTick) {
    TimerGame game;
    game.enable("timEvery");
    // Moves the clock without letting the program run, so the ends at 2000, 4000 and 6000 all pass
    // unseen before the next line handles them.
    game.platform.set_now(7000); // the program was busy for seven seconds
    game.app->process_pending();
    EXPECT_EQ(game.journal.lines, std::vector<std::string>{"every"});
    // The next countdown runs from the moment the late tick was handled, 7000 + 2000 = 9000.
    // Keeping to the old rhythm would have given 8000.
    EXPECT_EQ(game.ticks_until(9500), std::vector<std::string>{"every@9000"});
}

TEST(Timers, StopWithTheirWindow) {
    TimerGame game;
    game.enable("timEvery");
    game.act([&] { game.app->unload("frmTimers"); });
    game.advance(5000);
    EXPECT_TRUE(game.journal.lines.empty());
    // Beyond the silent journal, no countdown may be left for the application to wake up for.
    EXPECT_FALSE(game.app->next_deadline());
}

TEST(Forms, AskingWhetherAWindowIsVisibleDoesNotLoadIt) {
    TimerWindow timers;
    // A plain Harness, because TimerGame loads the form as it is built and would spoil the
    // question.
    Harness game(timers.list);
    EXPECT_FALSE(game.app->form("frmTimers").visible());
    EXPECT_FALSE(game.loaded("frmTimers"));
}

// --- The frame and the captions as drawn ---------------------------------------------

const ControlDescription dialog_controls[] = {
    {.name = "lblNote",
     .kind = ControlKind::Label,
     .left = 150,
     .top = 150,
     .width = 1500,
     .height = 900,
     .caption = "Locked...What a surprise!",
     .tool_tip = "A note",
     .alignment = Alignment::Center,
     .font = {"Arial", 12, 700}},
    {.name = "cmdGo",
     .kind = ControlKind::CommandButton,
     .left = 1800,
     .top = 150,
     .width = 1125,
     .height = 345,
     .focus_order = 0,
     .caption = "Go",
     .tool_tip = "Somewhere else entirely"},
};
// A dialog whose close requests the journal notes.
struct DialogWindow : TestWindow {
    DialogWindow() {
        description = {.name = "frmDialog",
                       .caption = "Dialog",
                       .client_width = 3000,
                       .client_height = 1500,
                       .border_style = BorderStyle::FixedDialog,
                       .controls = dialog_controls,
                       .on_close_request = journal.note("close")};
    }
};

// The window comes first among the bases: it outlives the game played on it.
struct DialogGame : DialogWindow, Harness {
    // With `shown` false the form is only loaded, so a test can change it before it is first
    // drawn.
    explicit DialogGame(bool shown = true) : Harness(list) {
        act([&] { shown ? app->show("frmDialog") : app->load("frmDialog"); });
    }
    Window& dialog() { return window("frmDialog"); }
    // A copy of the pixels, row by row and without anything that may lie between rows. It outlasts
    // later redraws and even the game itself, which lets a test keep the picture of a temporary
    // one.
    std::vector<std::uint32_t> shown() {
        const Surface& picture = dialog().composed();
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < picture.height(); ++y)
            pixels.insert(pixels.end(), picture.row(y), picture.row(y) + picture.width());
        return pixels;
    }
    // Both points are counted from the window's corner, not the client area's, since the title bar
    // lies outside the client area.
    void press_and_release(platform::PixelPoint down, platform::PixelPoint up) {
        platform.push({.type = platform::PlatformEvent::Type::mouse_down,
                       .window = dialog().handle(),
                       .point = down});
        platform.push({.type = platform::PlatformEvent::Type::mouse_up,
                       .window = dialog().handle(),
                       .point = up});
        app->process_pending();
    }
};

TEST(Frame, TheCloseBoxClosesExactlyWhereItIsDrawn) {
    DialogGame game;
    const Surface& picture = game.dialog().composed();
    // The bar lies inside a 3 pixel border on the left, right and top, and is 17 pixels high, so
    // it covers rows 3 to 19.
    const platform::PixelRect bar{3, 3, picture.width() - 6, 17};
    constexpr Rgb title_navy{0x00, 0x00, 0x80};
    // Along the bar's middle row from its centre to its end, and down the
    // middle column of the box: wherever the bar is not navy is the box.
    const platform::PixelRect box = game.dialog().close_box();
    const int middle_row = box.y + box.height / 2, middle_column = box.x + box.width / 2;
    std::vector<platform::PixelPoint> points;
    // Starts at the centre because any pixel that is not navy is taken for the box; title text on
    // the way would be mistaken for it.
    for (int x = bar.x + bar.width / 2; x < bar.x + bar.width; ++x)
        points.push_back({x, middle_row});
    for (int y = bar.y; y < bar.y + bar.height; ++y)
        points.push_back({middle_column, y});
    int closing = 0;
    for (platform::PixelPoint at : points) {
        const bool drawn_as_box = picture.rgb(at.x, at.y) != title_navy;
        game.journal.lines.clear();
        game.press_and_release(at, at);
        // Compares two yes-or-no answers, so it fails both for a box pixel that does not close and
        // for a navy pixel that does.
        EXPECT_EQ(game.journal.lines == std::vector<std::string>{"close"}, drawn_as_box)
            << "title bar pixel " << at.x << ", " << at.y;
        closing += drawn_as_box;
    }
    // Without this, a bar drawn with no box at all and closing nowhere would pass every check
    // above.
    EXPECT_GT(closing, 10) << "the box is drawn on the bar";

    game.journal.lines.clear();
    game.press_and_release({middle_column, middle_row}, {bar.x + 10, middle_row});
    EXPECT_TRUE(game.journal.lines.empty()) << "released off the box: no close request";
}

// Text is rasterised once and kept: a change must still show in full.
TEST(Frame, ChangedTextLooksAsIfDrawnWithItFromTheStart) {
    struct Case {
        const char* what;
        bool before_showing; // the fresh window makes the change before it shows
        std::function<void(DialogGame&)> change;
    };
    const Case cases[] = {
        {"a wrapped, centred label's caption", true,
         [](DialogGame& game) {
             game.control("frmDialog", "lblNote").set_caption("Hmm...A key!\nUnder the mat");
         }},
        {"a button's caption", true,
         [](DialogGame& game) { game.control("frmDialog", "cmdGo").set_caption("Stay"); }},
        {"the tool tip, from one control's to another's", false,
         [](DialogGame& game) {
             // Over cmdGo, which spans x 120 to 194 and y 10 to 32. The tip appears only after the
             // pointer has rested for the delay, hence the advance.
             game.move_pointer("frmDialog", 140, 15);
             game.advance(Application::tool_tip_delay_ms);
         }},
    };
    const auto untouched = DialogGame().shown();
    for (const Case& c : cases) {
        // The caption cases start with the form loaded and hidden. The tool tip case needs it on
        // the screen from the start, as the pointer has to rest over a visible button.
        DialogGame fresh(!c.before_showing);
        c.change(fresh);
        fresh.act([&] { fresh.app->show("frmDialog"); });
        const auto expected = fresh.shown();
        // Guards the comparison below: if the change left no trace in the picture, an outdated one
        // would pass for the expected one.
        EXPECT_NE(expected, untouched) << c.what << ": the change shows";

        DialogGame changed;
        // At 20, 20 the pointer is over lblNote, which spans 10 to 109 by 10 to 69, so its tip and
        // both captions have been drawn once before anything changes.
        changed.move_pointer("frmDialog", 20, 20);
        changed.advance(Application::tool_tip_delay_ms);
        ASSERT_TRUE(changed.dialog().tool_tip()) << c.what << ": the label's tip drawn first";
        // 150, 80 lies below the button and to the right of the label, so no control's tip is due
        // there. A tip left standing would make the caption cases differ from the fresh window.
        changed.move_pointer("frmDialog", 150, 80);
        c.change(changed);
        EXPECT_TRUE(changed.shown() == expected) << c.what;
    }
}

// --- Label layout ---------------------------------------------------------------------

TEST(LabelLayout, BreaksAtLineFeedsAndWrapsAtTheLastSpaceThatFits) {
    Fonts fonts;
    Font& font = fonts.font({"Arial", 12, 700});
    // Measured rather than written as a number, so the wrapping case follows the font. With 2
    // pixels added, the label holds these words but not "surprise!" after them.
    int two_words = text_width(font, "Locked...What a");
    struct Case {
        const char* what;
        std::string caption;
        int width;
        std::vector<std::string> lines;
    };
    // The space at which a line wraps belongs to neither line, as the expected "Locked...What a"
    // and "surprise!" show.
    const Case cases[] = {
        {"line feeds start new lines", "one\ntwo\nthree", 1000, {"one", "two", "three"}},
        {"a line that fits stays whole",
         "Locked...What a surprise!",
         1000,
         {"Locked...What a surprise!"}},
        {"a wider line wraps at the last space that fits",
         "Locked...What a surprise!",
         two_words + 2,
         {"Locked...What a", "surprise!"}},
        {"a single word wider than the label stays whole",
         "Congratulations",
         10,
         {"Congratulations"}},
        {"an empty caption is one empty line", "", 50, {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layout_lines(font, c.caption, c.width), c.lines) << c.what;
}

// The stored size, 150 twips or 10 pixels each way, is far too small for the caption, so a label
// that kept it could not pass for one that fitted itself.
const ControlDescription label_controls[] = {
    {.name = "lblFitted",
     .kind = ControlKind::Label,
     .left = 1500,
     .top = 750,
     .width = 150,
     .height = 150,
     .caption = "Hmm...A key!",
     .auto_size = true,
     .font = {"Arial", 12, 700}},
};
const WindowDescription frmLabels{
    .name = "frmLabels", .client_width = 6000, .client_height = 3000, .controls = label_controls};
// Both the list and the form it points to live as long as the program, so any harness may use
// them.
const std::array<const WindowDescription*, 1> label_list{&frmLabels};

TEST(LabelLayout, AutoSizeKeepsLeftAndTopAndFitsOneLineOfItsCaption) {
    Harness game(label_list);
    game.act([&] { game.app->load("frmLabels"); });
    Control& fitted = game.control("frmLabels", "lblFitted");
    // Taken from the application's own fonts, with the same description the label carries, so the
    // test measures with what the label is fitted by.
    Font& font = game.app->toolkit().fonts().font({"Arial", 12, 700});
    // Left and top come from the description: 1500 / 15 = 100 and 750 / 15 = 50.
    EXPECT_EQ(fitted.rect(),
              (platform::PixelRect{100, 50, text_width(font, "Hmm...A key!"), line_height(font)}));
    // The reference to the control is used again after the change: a new caption refits the same
    // control and does not replace it. The longer text must widen it to the right only.
    game.act([&] { fitted.set_caption("Locked...What a surprise!"); });
    EXPECT_EQ(fitted.rect().x, 100);
    EXPECT_EQ(fitted.rect().y, 50);
    EXPECT_EQ(fitted.rect().width, text_width(font, "Locked...What a surprise!"));
}

TEST(LabelLayout, DefaultFontFitsThePromptInItsRectangle) {
    Fonts fonts;
    Font& font = fonts.default_font();
    // Upper limits, not exact sizes. The tests in surface_test.cpp hold the same line to 134 by
    // 13, which leaves 4 pixels of width and 1 of height to spare.
    EXPECT_LE(text_width(font, "(Press any key to Continue)"), 138);
    EXPECT_LE(line_height(font), 14);
}

} // namespace
} // namespace dl::ui
