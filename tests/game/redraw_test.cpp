// SPDX-License-Identifier: MIT
// Windows draw again only what changed and hand the window system only that
// part: what each window shows must still be, pixel for pixel, the window
// drawn again from nothing, at the design size and twice as large.
#include "tests/game/room_game.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace dl::game {
namespace {

// Plays one scripted session against the headless platform, at the design size and again at twice
// it, and after each step checks the pixels held by the window system against a full redraw. Steps
// marked small must also have presented less than a quarter of the room. Order matters: the full
// redraw ends by presenting its own result, so the size of a step's update is read before it.
int area(platform::PixelRect r) {
    return r.width * r.height;
}

// Compares what the window system shows of each shown window with the
// window drawn whole, then shows that, so the next step starts from it.
void expect_shown_as_redrawn(testing::Harness& game, const std::string& step) {
    for (const char* name : {"frmSplash", "frmMainMenu", "frmDemo1", "frmInventory"}) {
        if (!game.loaded(name) || !game.shown(name))
            continue;
        ui::Window& window = game.window(name);
        const platform::HeadlessPlatform::NativeWindow& native =
            game.platform.windows().at(window.handle());
        // Discards what is already composed, so composed() below draws everything again; `native`
        // still holds what the step itself presented, because nothing is presented until the
        // comparison is over.
        window.invalidate();
        const ui::Surface& redrawn = window.composed();
        // Both pictures are indexed with the redrawn width below, so a size mismatch has to stop
        // here. The assertion leaves only this function, which is why the caller asks
        // HasFatalFailure().
        ASSERT_EQ(native.shown_size, (platform::PixelSize{redrawn.width(), redrawn.height()}))
            << name << " after " << step;
        // Counts every differing pixel, but only the first adds a failure with its position, so a
        // wholly stale window doesn't flood the log.
        int wrong = 0;
        for (int y = 0; y < redrawn.height(); ++y)
            for (int x = 0; x < redrawn.width(); ++x)
                if (native.shown[std::size_t(y) * std::size_t(redrawn.width()) + x] !=
                        redrawn.pixel(x, y) &&
                    ++wrong == 1)
                    ADD_FAILURE() << name << " after " << step << ": first stale pixel at " << x
                                  << ", " << y;
        EXPECT_EQ(wrong, 0) << name << " after " << step << ": pixels not as drawn whole";
        window.present_changes();
    }
}

TEST(Redraw, EveryWindowShowsWhatAWholeRedrawShowsAfterEveryStepOfAPlay) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE("at " + std::to_string(scale) + "x");
        const platform::PixelSize screen = scale == 1 ? platform::PixelSize{800, 600}
                                                      : platform::PixelSize{1920, 1080};
        // Twips per pixel: 15 at the design size, 7.5 at twice it, so a 9600 twip width becomes
        // 640 or 1280 pixels.
        testing::Harness game(screen, 15.0f / float(scale));
        game.platform.program_dir = DL_BUILD_DIR; // where the build writes the menu music
        auto in_room = [&](platform::PixelPoint at) {
            // `at` is copied because the step runs long after in_room has returned; `game`
            // outlives the steps and can be held by reference.
            return [&game, at, scale] { game.click("frmDemo1", at.x * scale, at.y * scale); };
        };
        auto rest_in_room = [&](platform::PixelPoint at) {
            return [&game, at, scale] {
                game.move_pointer("frmDemo1", at.x * scale, at.y * scale);
                game.advance(ui::Application::tool_tip_delay_ms);
            };
        };
        struct Step {
            std::string what;
            std::function<void()> act;
            bool small = false; // changes a small part of the room only
        };
        std::vector<Step> steps{
            {"start-up", [&] { game.start(); }},
            {"the splash's key", [&] { game.key("frmSplash", ' '); }},
            {"Tab on the menu", [&] { game.tab("frmMainMenu"); }},
            {"Begin a New Game", [&] { game.click("frmMainMenu", 192 * scale, 448 * scale); }},
            {"a rest over the door", rest_in_room(place::door_upper), true},
            {"a rest over the background", rest_in_room(place::background), true},
            {"the click on the door", in_room(place::door_upper), true},
        };
        for (int tick = 1; tick <= 13; ++tick)
            steps.push_back(
                {"walk tick " + std::to_string(tick), [&] { game.advance(150); }, true});
        steps.push_back({"the speech goes", [&] { game.advance(2000); }, true});
        steps.push_back({"the doormat", in_room(place::doormat), true});
        steps.push_back({"Inventory", in_room(place::inventory_label)});
        steps.push_back({"the key", [&] {
                             game.click("frmInventory", place::inventory_doormat.x * scale,
                                        place::inventory_doormat.y * scale);
                         }});
        steps.push_back({"the door opens", [&] { game.advance(200); }, true});

        for (const Step& step : steps) {
            // The count before the step, or 0 while the room isn't loaded yet.
            const int presented =
                game.loaded("frmDemo1")
                    ? game.platform.windows().at(game.window("frmDemo1").handle()).presented
                    : 0;
            step.act();
            if (step.small) {
                const auto& room = game.platform.windows().at(game.window("frmDemo1").handle());
                // A step may present nothing, and last_changed would then still describe an
                // earlier presentation, such as the one that ends expect_shown_as_redrawn.
                if (room.presented > presented) {
                    // For a room of 640 x 480 the limit is 76800 pixels; at twice the size both
                    // sides grow fourfold, so the same fraction holds.
                    EXPECT_LT(area(room.last_changed), room.rect.width * room.rect.height / 4)
                        << step.what << ": the room presented far more than changed";
                }
            }
            expect_shown_as_redrawn(game, step.what);
            if (HasFatalFailure())
                return;
        }
    }
}

} // namespace
} // namespace dl::game
