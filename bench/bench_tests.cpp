// The runner's arithmetic, its reading of /proc and the recorder that drives
// the game: a figure is only as good as these.

#include "bench/processes.h"
#include "bench/recording_platform.h"
#include "bench/statistics.h"
#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace dl::bench {
namespace {

TEST(Percentile, InterpolatesBetweenClosestRanksWhateverTheOrder) {
    struct Case {
        const char* name;
        std::vector<double> values;
        double p;
        double expected;
    };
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
        std::vector<double> values = c.values;
        if (values.empty())
            for (int v = 101; v >= 1; --v)
                values.push_back(v);
        EXPECT_NEAR(percentile(values, c.p), c.expected, 1e-9) << c.name;
    }
    EXPECT_THROW(median({}), std::invalid_argument);
}

TEST(ProcStat, CpuTicksAreUtimePlusStimeAfterTheCommand) {
    // Fields 14 and 15 are 1200 and 34; the command may hold spaces and ")".
    const std::string rest = " S 1 2 3 4 5 6 7 8 9 10 1200 34 99 98 20 0 4 0 100";
    EXPECT_EQ(cpu_ticks_from_stat("4242 (driftlantern)" + rest), 1234u);
    EXPECT_EQ(cpu_ticks_from_stat("4242 (a (b) c) d)" + rest), 1234u)
        << "command with ) and spaces";
    EXPECT_THROW(cpu_ticks_from_stat("4242 (cut) S 1 2 3"), std::runtime_error);
}

TEST(ProcStatus, ReadsTheNamedFieldOnly) {
    const std::string status = "Name:\tdriftlantern\nVmHWM:\t  283000 kB\nVmRSS:\t  141234 kB\n"
                               "RssFile:\t   9 kB\n";
    EXPECT_EQ(kib_from_status(status, "VmRSS"), 141234u);
    EXPECT_EQ(kib_from_status(status, "VmHWM"), 283000u);
    EXPECT_EQ(kib_from_status(status, "Rss"), std::nullopt) << "a prefix of another field's name";
    EXPECT_EQ(kib_from_status(status, "VmSwap"), std::nullopt);
}

// The recorder over the headless platform, whose wait moves its clock to the
// deadline.
class Recorder : public ::testing::Test {
  protected:
    ui::HeadlessPlatform real;
    RecordingPlatform recorder{real};
    using Type = ui::PlatformEvent::Type;
};

TEST_F(Recorder, InjectedEventsComeBeforeTheWindowSystems) {
    real.push({.type = Type::mouse_move});
    recorder.inject({.type = Type::key_ascii, .key_ascii = 'k'});
    EXPECT_EQ(recorder.wait_event(std::nullopt)->type, Type::key_ascii);
    EXPECT_EQ(recorder.wait_event(std::nullopt)->type, Type::mouse_move);
}

TEST_F(Recorder, ActionsRunAtTheirTimeAndLeaveTheGamesDeadlineAlone) {
    std::vector<std::uint64_t> ran_at;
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
    recorder.schedule(40, [&] { recorder.inject({.type = Type::quit}); });
    auto event = recorder.wait_event(100);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->type, Type::quit);
    EXPECT_EQ(real.now_ms(), 40u);
}

TEST_F(Recorder, NotesEachWindowsFirstPresentOnce) {
    std::vector<std::pair<ui::WindowHandle, bool>> presents;
    recorder.on_present = [&](ui::WindowHandle window, std::int64_t, bool first) {
        presents.emplace_back(window, first);
    };
    const std::vector<std::uint32_t> pixels(16);
    const ui::PixelView picture{pixels.data(), 4, 4, 4};
    const ui::WindowHandle one = recorder.create_window({.title = "one", .outer = {0, 0, 4, 4}});
    const ui::WindowHandle two = recorder.create_window({.title = "two", .outer = {0, 0, 4, 4}});
    recorder.present(one, picture);
    recorder.present(one, picture);
    recorder.present(two, picture);
    const std::vector<std::pair<ui::WindowHandle, bool>> expected{
        {one, true}, {one, false}, {two, true}};
    EXPECT_EQ(presents, expected);
}

} // namespace
} // namespace dl::bench
