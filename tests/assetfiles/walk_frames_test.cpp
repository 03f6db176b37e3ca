// SPDX-License-Identifier: MIT
// The character's side poses, read back from the written frames: the legs and
// arms that take turns, and how far the standing boot slides as the room
// shows one frame after another.
#include "tests/assetfiles/format_readers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace dl::assetfiles {
namespace {

// A side-view frame as its colours, row by row.
struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint32_t> colours; // 0xRRGGBB
    std::vector<bool> opaque;

    explicit Frame(const char* file) {
        const Bytes bytes = read_asset(file);
        const GifLayout gif = read_gif_layout(bytes);
        const std::vector<std::uint8_t> indices = read_gif_indices(bytes);
        width = gif.width;
        height = gif.height;
        for (std::uint8_t index : indices) {
            opaque.push_back(index != gif.transparent_index);
            colours.push_back(gif.palette[index]);
        }
    }
    bool at(int x, int y) const { return opaque[std::size_t(y * width + x)]; }
    std::uint32_t colour(int x, int y) const { return colours[std::size_t(y * width + x)]; }
    int floor() const { return height - 1; }
    // Leftmost and rightmost opaque columns of rows `top` to the bottom.
    std::pair<int, int> reach(int top) const {
        int left = width, right = -1;
        for (int y = top; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (at(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return {left, right};
    }
    // The runs of opaque pixels in one row, as [first, last] columns.
    std::vector<std::pair<int, int>> runs(int y) const {
        std::vector<std::pair<int, int>> found;
        for (int x = 0; x < width; ++x)
            if (at(x, y) && (x == 0 || !at(x - 1, y)))
                found.emplace_back(x, x);
            else if (at(x, y))
                found.back().second = x;
        return found;
    }
};

constexpr std::uint32_t outline = 0x140C0A;
constexpr std::uint32_t skin = 0xF0C49C, skin_shade = 0xC88C68;
constexpr int below_the_hem = 70; // rows under the coat: the legs alone
constexpr int feet_rows = 12;     // the feet and the lower boots

// Three poses serve both legs in turn, so the eye makes them alternate only
// when the two legs look alike: the same colours, the same one leading, with
// no lit near leg and shaded far one. Under the coat, the back leg's half and
// the front leg's half of the frame use the same colours, most of all the same.
TEST(WalkFrames, BothLegsWearTheSameColoursInEverySidePose) {
    for (const char* file : {"walk_together.gif", "walk_half.gif", "walk_full.gif"}) {
        SCOPED_TRACE(file);
        const Frame frame(file);
        const auto [left, right] = frame.reach(frame.height - feet_rows);
        const int middle = (left + right + 1) / 2;
        std::map<std::uint32_t, int> back, front;
        for (int y = below_the_hem; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                if (frame.at(x, y) && frame.colour(x, y) != outline)
                    ++(x < middle ? back : front)[frame.colour(x, y)];
        auto colours_of = [](const std::map<std::uint32_t, int>& counts) {
            std::set<std::uint32_t> set;
            for (const auto& [colour, count] : counts)
                set.insert(colour);
            return set;
        };
        auto commonest = [](const std::map<std::uint32_t, int>& counts) {
            return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                       return a.second < b.second;
                   })->first;
        };
        ASSERT_FALSE(back.empty());
        ASSERT_FALSE(front.empty());
        EXPECT_EQ(colours_of(back), colours_of(front));
        EXPECT_EQ(commonest(back), commonest(front));
    }
}

// The legs-together frame is a passing pose: one boot stands on the floor and
// the other swings past behind it, lifted off the floor with a clear gap
// between the two boots.
TEST(WalkFrames, PassingPoseLiftsTheSwingingBootClearOfTheStandingOne) {
    const Frame frame("walk_together.gif");
    const auto standing = frame.runs(frame.floor());
    ASSERT_EQ(standing.size(), 1u) << "one boot on the floor";
    const int heel = standing[0].first;
    int lowest_behind = -1;
    for (int y = frame.height - feet_rows; y < frame.height; ++y) {
        EXPECT_FALSE(frame.at(heel - 1, y)) << "the boots touch in row " << y;
        for (int x = 0; x < heel - 1; ++x)
            if (frame.at(x, y))
                lowest_behind = y;
    }
    ASSERT_GE(lowest_behind, 0) << "no swinging boot behind the standing one";
    EXPECT_GE(frame.floor() - lowest_behind, 3) << "the swinging boot barely leaves the floor";
}

// One picture serves both full strides, so the arm that swings forward in the
// one must be taken for the other arm in the next, as the legs are: both
// hands are drawn alike, pixel for pixel, one ahead of the coat and one
// behind it. The half stride swings them part of the way, and in the passing
// pose they hang at the sides, over the coat.
struct Hands {
    int behind = 0, ahead = 0;      // how far each reaches out beyond the belt
    std::set<std::pair<int, int>> back_shape, front_shape; // relative to their top-left
};

Hands hands_of(const Frame& frame) {
    constexpr int belt_row = 44, hands_top = 30, hands_bottom = 62;
    constexpr std::uint32_t belt = 0x26262C, buckle = 0xE0B848;
    int belt_left = frame.width, belt_right = -1;
    for (int x = 0; x < frame.width; ++x)
        if (frame.at(x, belt_row) && (frame.colour(x, belt_row) == belt ||
                                       frame.colour(x, belt_row) == buckle)) {
            belt_left = std::min(belt_left, x);
            belt_right = std::max(belt_right, x);
        }
    std::vector<std::pair<int, int>> back, front;
    for (int y = hands_top; y < hands_bottom; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const std::uint32_t c = frame.colour(x, y);
            if (!frame.at(x, y) || (c != skin && c != skin_shade))
                continue;
            if (x < belt_left)
                back.emplace_back(x, y);
            else if (x > belt_right)
                front.emplace_back(x, y);
        }
    auto shape = [](const std::vector<std::pair<int, int>>& pixels) {
        std::set<std::pair<int, int>> out;
        if (pixels.empty())
            return out;
        int left = pixels[0].first, top = pixels[0].second;
        for (auto [x, y] : pixels) {
            left = std::min(left, x);
            top = std::min(top, y);
        }
        for (auto [x, y] : pixels)
            out.emplace(x - left, y - top);
        return out;
    };
    Hands hands;
    for (auto [x, y] : back)
        hands.behind = std::max(hands.behind, belt_left - x);
    for (auto [x, y] : front)
        hands.ahead = std::max(hands.ahead, x - belt_right);
    hands.back_shape = shape(back);
    hands.front_shape = shape(front);
    return hands;
}

TEST(WalkFrames, ArmsSwingInTurnTheFullStrideDrawingBothArmsAlike) {
    const Hands passing = hands_of(Frame("walk_together.gif"));
    EXPECT_EQ(passing.behind + passing.ahead, 0) << "the passing pose's hands hang over the coat";

    const Hands half = hands_of(Frame("walk_half.gif"));
    const Hands full = hands_of(Frame("walk_full.gif"));
    for (const Hands* swung : {&half, &full}) {
        EXPECT_GT(swung->behind, 0);
        EXPECT_GT(swung->ahead, 0);
    }
    EXPECT_GT(full.behind + full.ahead, half.behind + half.ahead) << "the full stride swings less";
    EXPECT_FALSE(full.front_shape.empty());
    EXPECT_EQ(full.front_shape, full.back_shape) << "the two hands of the full stride differ";
}

// Where the room shows the walking frames, in walk order (left edge in room
// pixels; the frames share one floor line).
enum Pose { together, half, full };
struct Shown {
    Pose pose;
    int left;
};
constexpr Shown walk[] = {{together, 24}, {half, 40},  {full, 48},  {half, 72},     {together, 88},
                          {half, 111},    {full, 119}, {half, 143}, {together, 159}};

// The standing boot's contact with the floor, as the room shows it at one
// frame change: which of the frame's floor runs it is before and after, and
// the end it turns on (the toe as the heel rises behind, the heel as the boot
// ahead lands and comes down flat).
struct Contact {
    int before_run, after_run; // 0 the back one, -1 the front one
    bool toe;
};

Contact standing_boot(Pose before, Pose after) {
    if (after == half && before == together)
        return {0, 0, true}; // the standing boot is now behind, rising on its toe
    if (after == full)
        return {0, 0, true}; // still on its toe, as the other boot lands ahead
    if (before == full)
        return {-1, -1, false}; // the boot that landed comes down flat
    return {-1, 0, false};      // and stands under the hips
}

// The room moves the frames 64 px and then 71 px a step, further than this
// figure strides, so the standing boot must slide: spread over the frame
// changes, at most 7 px each and never backwards.
TEST(WalkFrames, StandingBootSlidesAtMostSevenPixelsAFrameChange) {
    const Frame frames[] = {Frame("walk_together.gif"), Frame("walk_half.gif"),
                            Frame("walk_full.gif")};
    const std::size_t floor_runs[] = {1, 2, 2};
    for (int pose : {together, half, full})
        ASSERT_EQ(frames[pose].runs(frames[pose].floor()).size(), floor_runs[pose])
            << "pose " << pose << " stands on the wrong number of boots";
    for (std::size_t change = 1; change < std::size(walk); ++change) {
        const Shown before = walk[change - 1], after = walk[change];
        const Contact boot = standing_boot(before.pose, after.pose);
        auto contact = [&](const Shown& shown, int run) {
            const Frame& frame = frames[shown.pose];
            const auto runs = frame.runs(frame.floor());
            const auto [heel, toe] = run < 0 ? runs.back() : runs.front();
            return shown.left + (boot.toe ? toe : heel);
        };
        const int slide = contact(after, boot.after_run) - contact(before, boot.before_run);
        SCOPED_TRACE("frame change " + std::to_string(change) + ", shown at " +
                     std::to_string(after.left));
        EXPECT_GE(slide, 0) << "the standing boot slips back";
        EXPECT_LE(slide, 7);
    }
}

} // namespace
} // namespace dl::assetfiles
