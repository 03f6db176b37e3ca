// SPDX-License-Identifier: MIT
// Start-up, the splash and the main menu, played headless.
#include "game/catalogue.h"
#include "game/splash.h"
#include "game/window_list.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string_view>
#include <vector>

namespace dl::game {
namespace {

using testing::Harness;

// Takes a button's left edge and gives the middle of its face: half of 112 across and half of 32
// down from the row's top at 432. For left = 136 that is (192, 448). The title and button test
// reads the same corners, 432 and 464.
constexpr platform::PixelPoint button_centre(int left) {
    return {left + 56, 432 + 16};
}
// Left edges step by 128 pixels, so a button that moves in the menu must move here and in the
// pixel checks further down, which spell the same edges out again.
constexpr platform::PixelPoint intro = button_centre(8), new_game = button_centre(136),
                               load_game = button_centre(264), credits = button_centre(392),
                               exit_button = button_centre(520);

// A harness already started when its constructor returns, with the splash up. Tests that set
// another scale or build the application themselves take Harness directly, since here it is too
// late for that.
struct Game : Harness {
    explicit Game(platform::PixelSize screen = {800, 600}) : Harness(screen) {
        // Set before start(), so that start-up and everything after it sees the folder.
        platform.program_dir = DL_BUILD_DIR; // where the build put mainmenu.mid
        start();
    }
    // Needs the splash still loaded. The key unloads it, so call this once for each game.
    void to_menu() { key("frmSplash", ' '); }
    // Takes points measured from the corner of the client area. Tests that push raw platform
    // events add the client area's offset themselves.
    void click_menu(platform::PixelPoint at) { click("frmMainMenu", at.x, at.y); }
};

TEST(StartUp, ShowsOnlyTheSplashCentredWithItsVersionText) {
    // A screen larger than the menu's design size, one equal to it, and a larger one still, each
    // with a fresh game.
    for (platform::PixelSize screen : {platform::PixelSize{800, 600}, {640, 480}, {1024, 768}}) {
        Game game(screen);
        EXPECT_TRUE(game.shown("frmSplash"));
        for (auto window : {"frmMainMenu", "frmDemo1", "frmInventory"})
            EXPECT_FALSE(game.loaded(window)) << window;
        ui::Window& splash = game.window("frmSplash");
        platform::PixelRect outer = splash.outer_rect();
        EXPECT_EQ(splash.client_rect().width, 490);
        EXPECT_EQ(splash.client_rect().height, 284);
        // Whole-number division: when the space left over is odd, the spare pixel falls on the
        // right, and likewise at the bottom for the height.
        EXPECT_EQ(outer.x, (screen.width - outer.width) / 2) << screen.width;
        EXPECT_EQ(outer.y, (screen.height - outer.height) / 2) << screen.height;
        EXPECT_EQ(game.control("frmSplash", "lblVersion").caption(),
                  "Skerrymoor: Driftlantern\nRunning the Skerry3D Game Engine\nVersion 0.01\u00DF");
    }
    // The caption's lines are parted by '\n' alone; a carriage return carried into the text would
    // fail here.
    EXPECT_EQ(version_text.find('\r'), std::string_view::npos);
}

TEST(StartUp, PicturesDecodedAheadAreTheOnesTheSplashShowsAtItsScaleAndGoWithIt) {
    // There are 1440 twips to the inch, so 15 twips per pixel is 96 dots per inch and 7.5 is 192,
    // twice the scale.
    for (float twips_per_pixel : {15.0f, 7.5f}) {
        Harness game({1920, 1080}, twips_per_pixel);
        // As the program starts: the splash's pictures decoding while the platform opened.
        game.app = std::make_unique<ui::Application>(game.platform, window_list(),
                                                     ui::PicturesAhead({&first_window()}));
        // Weak pointers, so that the test does not itself keep the pictures alive and the check
        // after the unload can see them go.
        std::vector<std::weak_ptr<const ui::Surface>> ahead;
        // The list is read in the same step as start-up, straight after start_up returns, before
        // the application goes on to other work.
        game.app->run_step([&] {
            start_up(*game.app);
            for (const auto& held : game.app->toolkit().pictures().held_ahead())
                ahead.push_back(held);
        });
        // Compares addresses, not pixels: a second decoding of the same file would look alike but
        // lie elsewhere, and so would fail.
        const auto decoded_ahead = [&](const ui::Surface* picture) {
            return std::ranges::any_of(ahead, [&](auto& held) { return held.lock().get() == picture; });
        };
        const ui::Control& logo = game.control("frmSplash", "Picture1");
        EXPECT_TRUE(decoded_ahead(logo.picture())) << "decoded a second time";
        EXPECT_TRUE(decoded_ahead(logo.drawn_picture())) << "enlarged when the splash loaded";
        // The factor is 15 / 15 = 1 at the first scale and 15 / 7.5 = 2 at the second, where the
        // drawn picture must be twice as wide as the decoded one.
        EXPECT_EQ(logo.drawn_picture()->width(), logo.picture()->width() * int(15 / twips_per_pixel));
        game.act([&] { game.app->unload("frmSplash"); });
        // An empty list would pass this check, but the logo checks above have already failed if
        // nothing was held.
        EXPECT_TRUE(std::ranges::all_of(ahead, [](auto& held) { return held.expired(); }))
            << "kept after its window went";
    }
}

// What the room and the inventory draw was made while the menu waited, at
// the game's scale: the enlarged background and figures, the stretched mat.
TEST(StartUp, TheRoomLoadsWithEveryPictureItDrawsDecodedAheadAtTheGamesScale) {
    // Scales of one, two and four times: 15 / 15, 15 / 7.5 and 15 / 3.75.
    for (float twips_per_pixel : {15.0f, 7.5f, 3.75f}) {
        Harness game({3840, 2160}, twips_per_pixel);
        game.platform.program_dir = DL_BUILD_DIR;
        game.start();
        game.key("frmSplash", ' ');
        // Shared pointers this time: holding the pictures keeps their addresses from being used
        // again by a surface made later, so a match by address below is a true match.
        std::vector<std::shared_ptr<const ui::Surface>> ahead;
        game.act([&] {
            game.app->show("frmDemo1");
            // Copied within the same act that shows the room, so the list is the one that stands
            // as the room comes up.
            const auto held = game.app->toolkit().pictures().held_ahead();
            ahead.assign(held.begin(), held.end());
        });
        int drawn = 0;
        for (const char* window : {"frmDemo1", "frmInventory"})
            for (const auto& control : game.window(window).controls()) {
                // Controls that draw no picture are passed over, which is why the pictures are
                // counted as well: without the total, a room that drew nothing would pass.
                const ui::Surface* picture = control->drawn_picture();
                if (!picture)
                    continue;
                ++drawn;
                EXPECT_TRUE(std::ranges::any_of(ahead, [&](auto& held) { return held.get() == picture; }))
                    << control->name() << " made on the event loop at " << twips_per_pixel
                    << " twips per pixel";
            }
        EXPECT_EQ(drawn, 13) << "the room's twelve pictures and the inventory's mat";
    }
}

TEST(StartUp, PicturesDecodedWhileAWindowWaitsGoWithTheWindowsThatShowThem) {
    Game game;
    game.to_menu();
    // The room's and the inventory's pictures were decoded while the menu waited.
    game.click_menu(new_game);
    ASSERT_TRUE(game.shown("frmDemo1"));
    // The cache is asked by the address of the asset's bytes, not by a name, with the variant's
    // other members left at their defaults.
    const ui::PictureVariant own_size{assets::room_doormat.bytes.data()};
    // Weak, so that the windows and the cache decide how long the doormat lives, and not this
    // test.
    const std::weak_ptr<const ui::Surface> doormat =
        game.app->toolkit().pictures().cached(own_size);
    EXPECT_EQ(game.control("frmDemo1", "picDoormat").picture(), doormat.lock().get());
    // Both windows go before the check. The menu click loaded the inventory along with the room,
    // even though it was never opened.
    game.act([&] {
        game.app->unload("frmInventory");
        game.app->unload("frmDemo1");
    });
    EXPECT_TRUE(doormat.expired()) << "kept after the windows that show it went";
}

TEST(StartUp, SplashLeadsToTheMenuOnACharacterKeyOrAClickOnItsFrame) {
    // One way of acting on the splash and whether it should give way to the menu. The name in what
    // is printed when a check fails.
    struct Case {
        const char* what;
        std::function<void(Game&)> act;
        bool leads_to_menu;
    };
    // The clicks tell the frame from what lies on it and around it: (20, 250) is bare frame, while
    // a child control or the margin at x = 4 must not pass the click on.
    const Case cases[] = {
        {"a letter", [](Game& g) { g.key("frmSplash", 'q'); }, true},
        {"Escape", [](Game& g) { g.key("frmSplash", 27); }, true},
        {"a click on Frame1 where no child lies", [](Game& g) { g.click("frmSplash", 20, 250); },
         true},
        {"a click on the logo", [](Game& g) { g.click("frmSplash", 100, 60); }, false},
        {"a click on the version text", [](Game& g) { g.click("frmSplash", 240, 200); }, false},
        {"a click on the prompt", [](Game& g) { g.click("frmSplash", 400, 262); }, false},
        {"a click on the black margin outside Frame1",
         [](Game& g) { g.click("frmSplash", 4, 100); }, false},
        {"Tab, which gives no key press", [](Game& g) { g.tab("frmSplash"); }, false},
    };
    for (const Case& c : cases) {
        // A new game for each case, since one that leads to the menu takes the splash away with
        // it.
        Game game;
        c.act(game);
        EXPECT_EQ(game.shown("frmMainMenu"), c.leads_to_menu) << c.what;
        // Asks for loaded, not shown: a splash that was merely hidden would still be loaded and
        // fail the cases that lead on.
        EXPECT_EQ(game.loaded("frmSplash"), !c.leads_to_menu) << c.what;
    }
}

TEST(MainMenu, IsCentredAtDesignSizeAndMaximisedOnADesignScreen) {
    Game game;
    game.to_menu();
    // On the 800 x 600 screen (800 - 640) / 2 = 80 and (600 - 480) / 2 = 60.
    EXPECT_EQ(game.window("frmMainMenu").outer_rect(), (platform::PixelRect{80, 60, 640, 480}));
    EXPECT_TRUE(game.platform.windows().at(game.window("frmMainMenu").handle()).has_icon)
        << "the menu's window icon comes from its ICO";
    // With a screen of exactly the design size no room is left around the menu, so it is expected
    // maximised at the origin.
    Game small({640, 480});
    small.to_menu();
    EXPECT_EQ(small.window("frmMainMenu").window_state(), ui::WindowState::Maximized);
    EXPECT_EQ(small.window("frmMainMenu").outer_rect(), (platform::PixelRect{0, 0, 640, 480}));
}

TEST(MainMenu, UnavailableFunctionsAnswerWithTheBetaErrorBoxAndChangeNothing) {
    Game game;
    game.to_menu();
    // The first button comes round again at the end, to show that a box can open for it a second
    // time. That makes the four boxes counted after the loop.
    for (platform::PixelPoint button : {intro, load_game, credits, intro}) {
        game.click_menu(button);
        // Stops the test here, because back() on an empty vector is undefined.
        ASSERT_FALSE(game.message_boxes.empty());
        EXPECT_EQ(game.message_boxes.back().title, "Beta Error");
        EXPECT_EQ(game.message_boxes.back().text, "That function is unavailable in this release.");
        // No answer is set, so the harness has closed the box itself by the time the click
        // returns.
        EXPECT_EQ(game.app->open_message_box(), nullptr);
        EXPECT_TRUE(game.shown("frmMainMenu"));
    }
    EXPECT_EQ(game.message_boxes.size(), 4u);
    EXPECT_FALSE(game.loaded("frmDemo1"));
}

// A window manager may give the keys to the menu while its box is open (after
// a click on the menu, or with focus following the pointer): they go to the
// box, and clicks and close requests do nothing.
TEST(MainMenu, TakesNoClicksWhileTheBoxIsOpenAndItsKeysGoToTheBox) {
    Game game;
    game.to_menu();
    int answers = 0;
    // Called while the box waits. If the events pushed here leave the box open, the harness asks
    // again, and the second call finds answers at 1 and fails.
    game.answer = [&](ui::Window&) {
        ASSERT_EQ(answers++, 0) << "Space on the menu did not reach the box";
        ui::Window& menu = game.window("frmMainMenu");
        platform::PixelRect client = menu.client_rect();
        // Events are measured from the window's outer corner, so the client area's offset is added
        // to the button's point.
        platform::PixelPoint at{client.x + exit_button.x, client.y + exit_button.y};
        using Type = platform::PlatformEvent::Type;
        // Exit is the button clicked because a click that got through would show: the application
        // would end.
        game.platform.push({.type = Type::mouse_down, .window = menu.handle(), .point = at});
        game.platform.push({.type = Type::mouse_up, .window = menu.handle(), .point = at});
        game.platform.push({.type = Type::close_request, .window = menu.handle()});
        game.platform.push({.type = Type::key_tab, .window = menu.handle()});
        // Last in the queue, as it closes the box. Everything pushed before it therefore arrives
        // while the box is still open.
        game.platform.push({.type = Type::key_ascii, .window = menu.handle(), .key_ascii = ' '});
    };
    game.click_menu(credits);
    EXPECT_EQ(game.app->open_message_box(), nullptr);
    EXPECT_FALSE(game.app->ended());
    EXPECT_TRUE(game.shown("frmMainMenu"));
    // A Space that reached the menu's focused button instead would have opened a second box.
    EXPECT_EQ(game.message_boxes.size(), 1u);
    // The Tab pushed above would have moved the focus off this button had the menu taken it.
    EXPECT_EQ(game.window("frmMainMenu").focused()->name(), "cmdCredits");
}

TEST(MainMenu, TheClickedButtonIsDrawnRaisedBeforeTheBoxWaits) {
    Game game;
    game.to_menu();
    // The checks sit in the callback, so this flag proves that it ran at all.
    bool asked = false;
    game.answer = [&](ui::Window& box) {
        asked = true;
        ui::Window& menu = game.window("frmMainMenu");
        EXPECT_EQ(menu.pressed(), nullptr);
        EXPECT_FALSE(menu.dirty()) << "the menu waits with its button drawn pushed in";
        // One pixel in from the button's corner at (392, 432), because the clicked button has the
        // focus and wears a dark rim on its outermost pixels.
        EXPECT_EQ(menu.composed().rgb(393, 433), (ui::Rgb{0xFF, 0xFF, 0xFF})) << "highlight";
        EXPECT_FALSE(box.dirty());
        game.platform.push({.type = platform::PlatformEvent::Type::key_ascii,
                            .window = box.handle(),
                            .key_ascii = '\r'});
    };
    game.click_menu(credits);
    EXPECT_TRUE(asked);
}

TEST(MainMenu, BoxIsDismissedByEnterSpaceEscapeOrAClickOnOk) {
    struct Case {
        const char* how;
        std::function<platform::PlatformEvent(ui::Window& box)> answer;
    };
    using Type = platform::PlatformEvent::Type;
    // Makes an answer that presses one key. The code is captured by value, since the answer is
    // kept in the table after this call has returned.
    auto key = [](int ascii) {
        return [ascii](ui::Window& box) {
            return platform::PlatformEvent{
                .type = Type::key_ascii, .window = box.handle(), .key_ascii = ascii};
        };
    };
    const Case cases[] = {{"Enter", key('\r')}, {"Space", key(' ')}, {"Escape", key(27)}};
    for (const Case& c : cases) {
        Game game;
        game.to_menu();
        // The box's handle is known only once it is open, so the event is built inside the
        // callback.
        game.answer = [&](ui::Window& box) { game.platform.push(c.answer(box)); };
        game.click_menu(intro);
        EXPECT_EQ(game.app->open_message_box(), nullptr) << c.how;
    }
    Game game;
    game.to_menu();
    // Clicking takes two events, press and release, so it does not fit the table of single events
    // above.
    game.answer = [&](ui::Window& box) {
        ui::Control& ok = box.control("cmdOK");
        platform::PixelRect client = box.client_rect();
        // Three offsets add up: the client area within the box's window, the button within the
        // client area, and 5 pixels to land inside its edge.
        platform::PixelPoint at{client.x + ok.rect().x + 5, client.y + ok.rect().y + 5};
        game.platform.push({.type = Type::mouse_down, .window = box.handle(), .point = at});
        game.platform.push({.type = Type::mouse_up, .window = box.handle(), .point = at});
    };
    game.click_menu(intro);
    EXPECT_EQ(game.app->open_message_box(), nullptr) << "a click on OK";
}

TEST(MainMenu, ExitUnloadsTheMenuStopsTheMusicAndEnds) {
    // The same checks for both routes: the window's own close request must end the game just as
    // the Exit button does.
    for (bool by_close_request : {false, true}) {
        Game game;
        game.to_menu();
        EXPECT_EQ(game.platform.music_playing, 1);
        if (by_close_request)
            game.close_request("frmMainMenu");
        else
            game.click_menu(exit_button);
        EXPECT_TRUE(game.app->ended());
        EXPECT_EQ(game.platform.music_playing, 0);
        EXPECT_TRUE(game.message_boxes.empty());
        EXPECT_TRUE(game.platform.windows().empty());
    }
}

TEST(MainMenu, TabMovesTheFocusAlongTheButtonsAndTheMusicObjectAndEnterClicksIt) {
    Game game;
    game.to_menu();
    auto focused = [&] { return std::string(game.window("frmMainMenu").focused()->name()); };
    EXPECT_EQ(focused(), "cmdIntro");
    std::vector<std::string> forward;
    // Five buttons and the music object make six stops, so six Tabs come full circle to the button
    // that had the focus first.
    for (int i = 0; i < 6; ++i) {
        game.tab("frmMainMenu");
        forward.push_back(focused());
    }
    EXPECT_EQ(forward, (std::vector<std::string>{"cmdNewGame", "cmdLoad", "cmdCredits", "cmdExit",
                                                 "oleMainMenu", "cmdIntro"}));
    // With true the focus steps backwards, here wrapping from the first stop to the last.
    game.tab("frmMainMenu", true);
    EXPECT_EQ(focused(), "oleMainMenu");
    // The music object, unseen, takes the keys and does nothing with them.
    for (int key : {int('\r'), int(' '), 27, int('x')})
        game.key("frmMainMenu", key);
    EXPECT_TRUE(game.message_boxes.empty());
    EXPECT_TRUE(game.shown("frmMainMenu"));
    EXPECT_EQ(game.platform.music_playing, 1);
    game.tab("frmMainMenu", true);
    EXPECT_EQ(focused(), "cmdExit");
    game.tab("frmMainMenu", true);
    EXPECT_EQ(focused(), "cmdCredits");
    // The focus is on Credits by now, so Enter must open its box. The count going from none to one
    // shows that the earlier keys really went nowhere.
    game.key("frmMainMenu", '\r');
    EXPECT_EQ(game.message_boxes.size(), 1u);
    game.key("frmMainMenu", 'x'); // no handler for other keys
    EXPECT_EQ(game.message_boxes.size(), 1u);
}

TEST(MainMenu, TitleLineIsMagentaAndCentredAndButtonsAreRaised) {
    Game game;
    game.to_menu();
    ui::Surface& menu = game.window("frmMainMenu").composed();
    // Starts as an empty span, left beyond right. Each matching pixel widens it, and right stays
    // at -1 if none is found, which the assertion below catches.
    int left = 640, right = -1;
    for (int y = 400; y < 417; ++y)
        for (int x = 0; x < 640; ++x)
            if (menu.rgb(x, y) == ui::Rgb{0xC0, 0x00, 0xC0})
                left = std::min(left, x), right = std::max(right, x);
    ASSERT_GE(right, 0) << "no text in #C000C0 on the title line";
    // Centred on the label's own 641 pixels.
    EXPECT_NEAR((left + right + 1) / 2.0, 320.5, 1.5) << left << ".." << right;
    // The button at 8 is left out because it holds the focus when the menu opens, and its corner
    // is dark instead of white. It is checked on its own at the end.
    for (int button_left : {136, 264, 392, 520}) {
        EXPECT_EQ(menu.rgb(button_left, 432), (ui::Rgb{0xFF, 0xFF, 0xFF}))
            << "highlight of the button at " << button_left;
        // The far corner, 112 across and 32 down from (left, 432).
        EXPECT_EQ(menu.rgb(button_left + 112, 464), (ui::Rgb{0, 0, 0}))
            << "shadow of the button at " << button_left;
        EXPECT_EQ(menu.rgb(button_left + 3, 440), (ui::Rgb{0xC0, 0xC0, 0xC0}))
            << "face of the button at " << button_left;
    }
    EXPECT_EQ(menu.rgb(8, 432), (ui::Rgb{0, 0, 0})) << "the focused button wears a dark rim";
}

TEST(Pictures, FramesThatShareAPoseShareOneDecodedImage) {
    Game game;
    game.to_menu();
    game.click_menu(new_game);
    // Gives the picture's address, so the equalities below mean one shared image and not two that
    // look alike.
    auto picture = [&](const char* control) { return game.control("frmDemo1", control).picture(); };
    EXPECT_EQ(picture("picWalk1"), picture("picWalk5"));
    EXPECT_EQ(picture("picWalk1"), picture("picWalk9"));
    EXPECT_EQ(picture("picWalk2"), picture("picWalk8"));
    EXPECT_EQ(picture("picWalk3"), picture("picWalk7"));
    // Without this the equalities would also hold if every frame showed the same image, or none.
    EXPECT_NE(picture("picWalk1"), picture("picWalk2"));
    ASSERT_NE(picture("picStandStill"), nullptr);
    EXPECT_EQ(game.platform.windows().at(game.window("frmDemo1").handle()).hotspot,
              (platform::PixelPoint{0, 0}));
    game.click("frmDemo1", 590, 460); // Inventory
    EXPECT_EQ(game.platform.windows().at(game.window("frmInventory").handle()).hotspot,
              (platform::PixelPoint{12, 1}));
}

// Each window names its pictures, cursor and icon in its description; every
// file the game carries is shown by at least one of them.
TEST(Pictures, DescriptionsNameEveryBuiltInFileAndNoOther) {
    // Counts uses by window, while the set beside it holds each file once however many properties
    // name it.
    std::map<std::string_view, int> properties_with_a_file;
    std::set<const formats::Asset*> shown;
    auto count = [&](std::string_view window, const ui::PictureRef& property) {
        // Properties without a file are skipped before the map is touched, so a window that names
        // no file gets no entry and the exact comparison below still holds.
        if (property.file()) {
            ++properties_with_a_file[window];
            shown.insert(property.file());
        }
    };
    for (const ui::WindowDescription* window : window_list()) {
        count(window->name, window->picture);
        count(window->name, window->icon);
        count(window->name, window->mouse_icon);
        for (const ui::ControlDescription& control : window->controls)
            count(window->name, control.picture);
    }
    EXPECT_EQ(properties_with_a_file, (std::map<std::string_view, int>{
                                          {"frmMainMenu", 3},
                                          {"frmSplash", 1},
                                          {"frmDemo1", 14},
                                          {"frmInventory", 2},
                                      }));
    // Kept in a variable so that begin and end below come from the same object.
    const auto every_asset = catalogue();
    // Equality works both ways: a file in the catalogue that no window shows fails, and so does
    // one shown but not in the catalogue.
    EXPECT_EQ(shown, (std::set<const formats::Asset*>(every_asset.begin(), every_asset.end())));
}

TEST(Pictures, MessageBoxShowsItsInformationSign) {
    Game game;
    game.to_menu();
    // Filled while the box is open and compared afterwards, because the box is gone once the click
    // returns.
    std::vector<ui::Rgb> seen;
    game.answer = [&](ui::Window& box) {
        // The sign's 32 x 32 square lies 12 px into the client area.
        const platform::PixelRect client = box.client_rect();
        auto at = [&](int x, int y) { return box.composed().rgb(client.x + x, client.y + y); };
        // Three spots in the sign: the dot near its top, the disc just above the dot, and the
        // square's corner, where the box's grey must show through.
        seen = {at(12 + 15, 12 + 8), at(12 + 15, 12 + 3), at(12, 12)};
        game.platform.push({.type = platform::PlatformEvent::Type::key_ascii,
                            .window = box.handle(),
                            .key_ascii = 27});
    };
    game.click_menu(intro);
    const ui::Rgb blue_dot{0, 0, 0xFF}, white_disc{0xFF, 0xFF, 0xFF},
        clear_corner{0xC0, 0xC0, 0xC0};
    EXPECT_EQ(seen, (std::vector<ui::Rgb>{blue_dot, white_disc, clear_corner}));
}

TEST(ToolWindow, MovesByItsTitleBarAndNowhereElse) {
    Game game;
    game.to_menu();
    game.click_menu(new_game);
    game.click("frmDemo1", 590, 460); // Inventory
    ui::Window& inventory = game.window("frmInventory");
    platform::PixelRect before = inventory.outer_rect();
    // Presses at grab, moves the pointer by half of the way, and releases it after the rest.
    auto drag = [&](platform::PixelPoint grab, platform::PixelPoint by) {
        using Type = platform::PlatformEvent::Type;
        // Points are where the pointer is within the window as it stands; the
        // last stretch comes only with the button's release.
        platform::PixelPoint halfway{grab.x + by.x / 2, grab.y + by.y / 2};
        // By the release the window has already moved by the first half, so only the remainder
        // counts from grab. For (-50, -100) both halves are (-25, -50); taking by - by / 2 also
        // keeps the spare pixel of an odd distance.
        platform::PixelPoint rest{grab.x + by.x - by.x / 2, grab.y + by.y - by.y / 2};
        game.platform.push({.type = Type::mouse_down, .window = inventory.handle(), .point = grab});
        game.platform.push(
            {.type = Type::mouse_move, .window = inventory.handle(), .point = halfway});
        // Handled before the release is pushed, so the window has really moved by the time the
        // second point is measured against it.
        game.app->process_pending();
        game.platform.push({.type = Type::mouse_up, .window = inventory.handle(), .point = rest});
        game.app->process_pending();
    };
    drag({200, 30}, {-50, -100}); // in the client area: nothing moves
    EXPECT_EQ(inventory.outer_rect(), before);
    drag({200, 8}, {-50, -100}); // on the title bar
    EXPECT_EQ(inventory.outer_rect(),
              (platform::PixelRect{before.x - 50, before.y - 100, before.width, before.height}));
    // The platform's own record must agree with what the window believes about itself.
    EXPECT_EQ(game.platform.windows().at(inventory.handle()).rect, inventory.outer_rect());
}

} // namespace
} // namespace dl::game

namespace dl::game {

// The blocks allocated, by any thread, while a game under count lived and not
// freed since. Blocks made before it (the test framework's, an earlier
// game's) are not counted when they are freed during it.
std::atomic<bool> counting_blocks{false};
// Atomic, as the game's threads allocate too. It is not set back between games, so it returns to 0
// only if every counted block was freed.
std::atomic<long> counted_blocks{0};

} // namespace dl::game

// Clang links its sanitizers' runtime into the program, and with it an
// operator new of its own that no program can replace: there the blocks go
// uncounted.
#if defined(__clang__)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define DL_RUNTIME_OWNS_OPERATOR_NEW
#endif
#endif

#ifndef DL_RUNTIME_OWNS_OPERATOR_NEW
// Every way of allocating that the game and the standard library use, so that
// each block is freed by the same allocator that made it. Each block carries
// ahead of it whether it was counted, in as many bytes as keep the block
// aligned as operator new promises.
namespace {
// A whole alignment unit though just the first byte is used: malloc's result is aligned, and
// stepping on by this much keeps it so. The array forms need no versions of their own, since the
// library's defaults call the ones below.
constexpr std::size_t block_header = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
} // namespace

// The one place that allocates; the throwing form is built on it. A request for 0 bytes still
// yields a distinct block, as the header takes room of its own.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    auto* header = static_cast<unsigned char*>(std::malloc(block_header + size));
    if (!header)
        return nullptr;
    // Read once, so that the mark in the header and the count agree even if the flag changes in
    // another thread in between.
    const bool counted = dl::game::counting_blocks;
    *header = counted;
    if (counted)
        ++dl::game::counted_blocks;
    return header + block_header;
}
void* operator new(std::size_t size) {
    if (void* block = operator new(size, std::nothrow))
        return block;
    // Ordinary new may not return null, so a failed allocation becomes an exception here.
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
    // Deleting null is allowed and does nothing; stepping back from it to look for a header would
    // not be.
    if (!block)
        return;
    auto* header = static_cast<unsigned char*>(block) - block_header;
    // Goes by the block's own mark and not by the flag, so a counted block freed after counting
    // stops still comes off the count, and an older one freed during it does not.
    if (*header)
        --dl::game::counted_blocks;
    std::free(header);
}
// The size passed in leaves out the header, so it is ignored and the block freed in the usual way.
void operator delete(void* block, std::size_t) noexcept {
    operator delete(block);
}
// Called by the language when a constructor throws inside a nothrow new.
void operator delete(void* block, const std::nothrow_t&) noexcept {
    operator delete(block);
}
#endif

namespace dl::game {
namespace {

// Every way out of the menu takes all the game made with it: its windows
// with their cursors, the message box, and every surface and picture, and
// what its threads made (by the count of blocks allocated while it lived and
// not freed).
TEST(Teardown, EveryWayOutLeavesNoWindowCursorOrSurfaceBehind) {
#ifdef DL_RUNTIME_OWNS_OPERATOR_NEW
    GTEST_SKIP() << "the sanitizer's runtime allocates, uncounted";
#endif
    // Each way must finish the game by the time it returns, because the test looks at ended() and
    // the windows straight afterwards.
    const struct {
        const char* name;
        std::function<void(Game&)> leave;
    } ways_out[] = {
        {"Exit", [](Game& game) { game.click_menu(exit_button); }},
        {"a close request", [](Game& game) { game.close_request("frmMainMenu"); }},
        {"a quit under the Beta Error box",
         [](Game& game) {
             // Quits from inside the callback, so the game has to end while the box is still
             // waiting for its answer.
             game.answer = [&game](ui::Window&) {
                 game.platform.push({.type = platform::PlatformEvent::Type::quit});
             };
             game.click_menu(credits);
         }},
    };
    // What the font renderer keeps once made (the faces that fontconfig
    // found, the message box's title font) stays out of the count.
    for (const auto& way : ways_out) {
        // Goes through every way out, not just one, since the box's title font is first made when
        // a box opens.
        Game warm_up;
        warm_up.to_menu();
        way.leave(warm_up);
    }
    for (const auto& way : ways_out) {
        SCOPED_TRACE(way.name);
        // Carries the results out of the block below, so that they are checked after the game is
        // gone and the counting is off.
        bool ended = false, windows_left = true;
        // Switched on before the game is made and off after it is destroyed, so the game's whole
        // life falls within the count.
        counting_blocks = true;
        {
            Game game;
            game.to_menu();
            // Shows that the counting works at all; if it did not, the 0 expected at the end would
            // prove nothing.
            ASSERT_GT(counted_blocks, 0) << "the menu's surfaces count";
            way.leave(game);
            ended = game.app->ended();
            windows_left = !game.platform.windows().empty();
        }
        counting_blocks = false;
        EXPECT_TRUE(ended);
        EXPECT_FALSE(windows_left);
        EXPECT_EQ(counted_blocks, 0);
    }
}

} // namespace
} // namespace dl::game
