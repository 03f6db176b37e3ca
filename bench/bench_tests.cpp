// SPDX-License-Identifier: MIT
// The runner's arithmetic, its reading of /proc and the recorder that drives
// the game: a figure is only as good as these.

#include "bench/processes.h"
#include "bench/recording_platform.h"
#include "bench/statistics.h"
#include "bench/x_screen.h"
#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace dl::bench {
namespace {

// Checks the benchmark helpers on inputs small enough to work out by hand. The percentile, status
// and frame tests call plain functions, partly through tables whose case names appear in a
// failure. The Recorder tests drive a RecordingPlatform laid over a HeadlessPlatform, so events
// and clock are in the test's hands and a time such as 40 or 100 ms can be compared exactly.
TEST(Percentile, InterpolatesBetweenClosestRanksWhateverTheOrder) {
    struct Case {
        const char* name;
        std::vector<double> values;
        double p;
        double expected;
    };
    // The rank is p / 100 * (n - 1), counted from 0 in sorted order. Ten values at 99 give rank
    // 8.91, which lies 0.91 of the way from 9 to 10, so 9.91; the values 1 to 101 give rank 99
    // exactly, which holds 100.
    const Case cases[] = {
        {"median of an odd count", {5, 1, 3}, 50, 3},
        {"median of an even count", {4, 1, 3, 2}, 50, 2.5},
        {"one value", {7}, 99, 7},
        {"p99 of 1..101", {}, 99, 100},
        {"lowest", {3, 2, 9}, 0, 2},
        {"highest", {3, 2, 9}, 100, 9},
        {"p99 near the top of ten", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 99, 9.91},
    };
    for (const Case& c : cases) {
        // An empty list in the table stands for 101 down to 1, filled in falling order so that
        // this case needs sorting too.
        std::vector<double> values = c.values;
        if (values.empty())
            for (int v = 101; v >= 1; --v)
                values.push_back(v);
        EXPECT_NEAR(percentile(values, c.p), c.expected, 1e-9) << c.name;
    }
    EXPECT_THROW(median({}), std::invalid_argument);
}

TEST(ProcStatus, ReadsTheNamedFieldOnly) {
    const std::string status = "Name:\tdriftlantern\nVmHWM:\t  283000 kB\nVmRSS:\t  141234 kB\n"
                               "RssFile:\t   9 kB\n";
    EXPECT_EQ(kib_from_status(status, "VmRSS"), 141234u);
    EXPECT_EQ(kib_from_status(status, "VmHWM"), 283000u);
    EXPECT_EQ(kib_from_status(status, "Rss"), std::nullopt) << "a prefix of another field's name";
    // A field that is absent gives nothing rather than 0, so it cannot pass for a measured zero.
    EXPECT_EQ(kib_from_status(status, "VmSwap"), std::nullopt);
}

// A 4 x 2 window: a black row over a lit one, as the splash's black field
// around its picture and text.
Frame frame(std::vector<std::uint32_t> pixels) {
    return {4, 2, std::move(pixels)};
}

TEST(FinishedFrame, OnlyAFrameShowingNearlyAllOfTheLitPictureCounts) {
    // Only the lower row is lit, so one wrong pixel there is a quarter of the lit picture though
    // an eighth of the frame. Counting the black pixels as matches would flatter a window that is
    // still mostly unpainted.
    const Frame finished = frame({0, 0, 0, 0, 0x112233, 0x445566, 0x778899, 0xAABBCC});
    struct Case {
        const char* name;
        Frame seen;
        bool shows;
    };
    // The frame of another size carries the same eight pixels in the same order, so its dimensions
    // alone must turn it away.
    const Case cases[] = {
        {"the finished picture itself", finished, true},
        {"the X server's alpha byte is no colour",
         frame({0xFF000000, 0, 0, 0, 0xFF112233, 0x445566, 0x778899, 0xAABBCC}), true},
        {"a window still black", frame({0, 0, 0, 0, 0, 0, 0, 0}), false},
        {"one of four lit pixels wrong",
         frame({0, 0, 0, 0, 0x112233, 0x445566, 0x778899, 0xFFFFFF}), false},
        {"another size", Frame{2, 4, finished.pixels}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shows_finished(c.seen, finished), c.shows) << c.name;
    // Two black frames agree in every pixel, so equality is not enough: without a lit pixel there
    // is nothing to recognise.
    EXPECT_FALSE(shows_finished(frame(std::vector<std::uint32_t>(8, 0)),
                                frame(std::vector<std::uint32_t>(8, 0))))
        << "a black picture is never a finished one";
}

TEST(FinishedFrame, AWindowShowingWhatWasBeneathItHasNoPictureOfItsOwn) {
    // The menu mapped over the splash shows the splash until the game draws it.
    const Frame splash = frame({0, 0, 0, 0, 0x00C0C0, 0x00C0C0, 0, 0});
    // Five of the menu's six lit pixels differ from the splash and the sixth, 0x00C0C0, is the
    // same in both: a picture need not differ everywhere to count as the window's own.
    const Frame menu = frame({0x102040, 0x102040, 0x102040, 0x102040, 0x00C0C0, 0xC000C0, 0, 0});
    const Frame black = frame(std::vector<std::uint32_t>(8, 0));
    EXPECT_FALSE(own_picture(splash, splash)) << "the splash beneath, still";
    EXPECT_FALSE(own_picture(black, black)) << "a black window";
    EXPECT_TRUE(own_picture(menu, splash));
    EXPECT_TRUE(own_picture(splash, black)) << "the splash itself on an empty screen";
}

TEST(FinishedFrame, AFocusMarkDrawnLaterDoesNotDelayTheFirstFinishedFrame) {
    std::vector<std::uint32_t> picture(100 * 10, 0x336699);
    std::vector<std::uint32_t> marked = picture;
    marked[0] = 0xFFFFFF; // one pixel in a thousand
    const std::vector<Frame> pictures{
        {100, 10, std::vector<std::uint32_t>(1000, 0)}, {100, 10, picture}, {100, 10, marked}};
    // Picture 1 differs from the last one in a single pixel of 1000 and must still be the answer;
    // asking for exact equality with the last would give 2.
    EXPECT_EQ(first_finished(pictures), 1u);
    EXPECT_EQ(first_finished(std::span(pictures).first(1)), 0u) << "only one picture";
}

// The recorder over the headless platform, whose wait moves its clock to the
// deadline.
class Recorder : public ::testing::Test {
  protected:
    // Declared before the recorder that is built over it, because members are constructed in this
    // order and destroyed in reverse. Each test gets a fresh pair, so no events, actions or turns
    // carry over.
    platform::HeadlessPlatform real;
    RecordingPlatform recorder{real};
    using Type = platform::PlatformEvent::Type;
};

TEST_F(Recorder, InjectedEventsComeBeforeTheWindowSystems) {
    // The window system's event is queued first and still expected second, which shows that
    // precedence decides and not the order of arrival.
    real.push({.type = Type::mouse_move});
    recorder.inject({.type = Type::key_ascii, .key_ascii = 'k'});
    EXPECT_EQ(recorder.wait_event(std::nullopt)->type, Type::key_ascii);
    EXPECT_EQ(recorder.wait_event(std::nullopt)->type, Type::mouse_move);
}

TEST_F(Recorder, ActionsRunAtTheirTimeAndLeaveTheGamesDeadlineAlone) {
    std::vector<std::uint64_t> ran_at;
    // Times are points on the platform's clock, not delays: the action set for 50 still runs at 50
    // after a first wait has moved the clock to 30. The one set for 200 lies beyond both waits and
    // must not run.
    recorder.schedule(50, [&] { ran_at.push_back(real.now_ms()); });
    recorder.schedule(200, [&] { ran_at.push_back(real.now_ms()); });

    EXPECT_FALSE(recorder.wait_event(30)) << "the game's earlier deadline comes first";
    EXPECT_EQ(real.now_ms(), 30u);
    EXPECT_TRUE(ran_at.empty());

    EXPECT_FALSE(recorder.wait_event(100));
    EXPECT_EQ(ran_at, std::vector<std::uint64_t>{50}) << "ran when the clock read 50";
    EXPECT_EQ(real.now_ms(), 100u) << "and the wait still lasted to the game's deadline";
}

TEST_F(Recorder, AnActionsInjectedEventEndsTheWait) {
    // The action runs inside wait_event, so that same call has to notice the event it injects and
    // return at 40 instead of sleeping on to 100.
    recorder.schedule(40, [&] { recorder.inject({.type = Type::quit}); });
    auto event = recorder.wait_event(100);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->type, Type::quit);
    EXPECT_EQ(real.now_ms(), 40u);
}

TEST_F(Recorder, TurnsRunFromOneWaitsReturnToTheNextWait) {
    real.push({.type = Type::mouse_down});
    ASSERT_TRUE(recorder.wait_event(std::nullopt));
    EXPECT_TRUE(recorder.turns().empty()) << "nothing before the first wait is a turn";
    // A deadline equal to the present time returns at once without an event. This wait closes the
    // turn that the mouse press began, and its return opens one with no event type, which
    // end_turns then closes.
    EXPECT_FALSE(recorder.wait_event(real.now_ms()));
    recorder.end_turns();
    recorder.end_turns(); // no turn in progress: nothing more
    ASSERT_EQ(recorder.turns().size(), 2u);
    EXPECT_EQ(recorder.turns()[0].began_with, Type::mouse_down);
    EXPECT_EQ(recorder.turns()[1].began_with, std::nullopt) << "the timers' turn";
    // Zero is allowed, as two readings of a clock may be equal.
    EXPECT_GE(recorder.turns()[0].ns, 0);
}

TEST_F(Recorder, NotesEachWindowsFirstPresentOnce) {
    std::vector<std::pair<platform::WindowHandle, bool>> presents;
    recorder.on_present = [&](platform::WindowHandle window, std::int64_t, bool first) {
        presents.emplace_back(window, first);
    };
    const std::vector<std::uint32_t> pixels(16);
    const platform::PixelView picture{pixels.data(), 4, 4, 4};
    const platform::WindowHandle one =
        recorder.create_window({.title = "one", .outer = {0, 0, 4, 4}, .frame = {}});
    const platform::WindowHandle two =
        recorder.create_window({.title = "two", .outer = {0, 0, 4, 4}, .frame = {}});
    // The second window is presented only after the first has been presented twice, so the
    // recorder must remember first presents for each window; one shared flag would report {two,
    // false}.
    recorder.present(one, picture, {0, 0, 4, 4});
    recorder.present(one, picture, {0, 0, 4, 4});
    recorder.present(two, picture, {0, 0, 4, 4});
    const std::vector<std::pair<platform::WindowHandle, bool>> expected{
        {one, true}, {one, false}, {two, true}};
    EXPECT_EQ(presents, expected);
}

} // namespace
} // namespace dl::bench
