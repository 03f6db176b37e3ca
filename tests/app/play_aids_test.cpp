// SPDX-License-Identifier: MIT
// Speech opened as the player asked for it, and a missing speech service
// said in one line only to a player who asked to hear the game.
#include "app/play_aids.h"
#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace dl::app {
namespace {

TEST(PlayAids, SpeechOpensAsAskedAndOnlyASpeakerHearsOfNoService) {
    struct Case {
        bool keyboard, speak, service;
        bool speaks;
        std::string said;
    };
    const std::string no_service = "driftlantern: cannot speak: no speech service is running\n";
    const std::vector<Case> cases = {
        {false, false, true, false, ""},
        {false, true, true, true, ""},
        {true, false, true, true, ""},
        {true, false, false, false, ""},
        {false, true, false, false, no_service},
        {true, true, false, false, no_service},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("keyboard " + std::to_string(c.keyboard) + ", speak " +
                     std::to_string(c.speak) + ", service " + std::to_string(c.service));
        PlayOptions options;
        options.keyboard = c.keyboard;
        options.speak = c.speak;
        platform::HeadlessPlatform platform;
        platform.speech_service = c.service;
        std::ostringstream err;
        const ui::PlayAids aids = play_aids_asked(options, platform, err);
        EXPECT_EQ(aids.keyboard, c.keyboard);
        EXPECT_EQ(aids.speech != nullptr, c.speaks);
        EXPECT_EQ(err.str(), c.said);
    }
}

} // namespace
} // namespace dl::app
