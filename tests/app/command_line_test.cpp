// SPDX-License-Identifier: MIT
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace dl::app {
namespace {

// Checks what read_command_line makes of lists of arguments: the options it sets, the exit status
// it asks for and the exact text it writes to either stream. Each test goes through read, which
// gives the parser two string streams and returns the command and both texts together. Play goes
// on where exit_status tests false; a question answered gives status 0 with its text on standard
// output, and a refusal gives 2 with one line on the error stream. The lists hold no program name,
// so an empty one means the player typed no arguments.
struct Said {
    CommandLine command;
    std::string out;
    std::string err;
};

Said read(std::vector<const char*> arguments) {
    std::ostringstream out, err;
    // The parser runs here, while the texts are still empty; they are filled in below, once the
    // streams hold all it wrote.
    Said said{read_command_line(arguments, out, err), "", ""};
    said.out = out.str();
    said.err = err.str();
    return said;
}

TEST(CommandLine, NoArgumentsPlaysWithSound) {
    const Said said = read({});
    EXPECT_FALSE(said.command.exit_status);
    EXPECT_TRUE(said.command.options.sound);
    // Joining the two texts checks both streams at once, and a failure prints whatever was
    // written.
    EXPECT_EQ(said.out + said.err, "");
}

TEST(CommandLine, NoSoundPlaysSilently) {
    const Said said = read({"--no-sound"});
    EXPECT_FALSE(said.command.exit_status);
    EXPECT_FALSE(said.command.options.sound);
    EXPECT_EQ(said.out + said.err, "");
}

TEST(CommandLine, ScaleIsTakenInEitherSpellingAndLeftUnsetWithout) {
    struct Case {
        std::vector<const char*> arguments;
        // Empty where no scale was asked for, which has to stay apart from the four real scales.
        std::optional<int> scale;
    };
    const std::vector<Case> cases = {
        {{}, std::nullopt},
        {{"--scale", "2"}, 2},
        {{"--scale=3"}, 3},
        {{"--no-sound", "--scale", "4"}, 4},
        {{"--scale", "1", "--scale", "3"}, 3}, // the last one counts
    };
    for (const auto& c : cases) {
        const Said said = read(c.arguments);
        EXPECT_FALSE(said.command.exit_status);
        EXPECT_EQ(said.command.options.scale, c.scale);
        EXPECT_EQ(said.out + said.err, "");
    }
}

TEST(CommandLine, KeyboardPlayAndSpeechAreAskedForApart) {
    struct Case {
        std::vector<const char*> arguments;
        // Handed straight to read_keyboard_variable, so the environment the test runs in plays no
        // part. A null pointer stands for a variable that is not set, "" for one set to nothing.
        const char* variable; // DRIFTLANTERN_KEYBOARD
        bool keyboard, speak;
    };
    const std::vector<Case> cases = {
        {{}, nullptr, false, false},
        {{"--keyboard"}, nullptr, true, false},
        {{"--speak"}, nullptr, false, true},
        {{"--speak", "--keyboard", "--no-sound"}, nullptr, true, true},
        {{}, "1", true, false},
        {{"--speak"}, "1", true, true},
        {{}, "0", false, false},
        {{}, "", false, false},
        {{}, "yes", false, false},
    };
    for (const auto& c : cases) {
        // Not const, because the variable is read into the same options after the arguments. With
        // "--speak" and "1" the row expects both aids, so reading the variable must not undo what
        // an argument set.
        Said said = read(c.arguments);
        dl::app::read_keyboard_variable(said.command.options, c.variable);
        EXPECT_FALSE(said.command.exit_status);
        // An unset variable shows as a dash in a failure, apart from one set to nothing.
        EXPECT_EQ(said.command.options.keyboard, c.keyboard) << (c.variable ? c.variable : "-");
        EXPECT_EQ(said.command.options.speak, c.speak);
        EXPECT_EQ(said.out + said.err, "");
    }
}

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutput) {
    struct Case {
        std::vector<const char*> arguments;
        std::string first_line;
    };
    const std::vector<Case> cases = {
        {{"--version"}, "Skerrymoor: Driftlantern 0.01 (Beta Release)"},
        {{"--help"}, "Usage: driftlantern [--no-sound] [--scale N] [--keyboard] [--speak]"},
        // An answer ends the reading: what follows is not looked at.
        {{"--no-sound", "--help", "--bogus"}, "Usage: driftlantern [--no-sound] [--scale N] [--keyboard] [--speak]"},
    };
    for (const auto& c : cases) {
        const Said said = read(c.arguments);
        EXPECT_EQ(said.command.exit_status, 0) << c.first_line;
        // Just the text before the first newline is compared, so the rest of the help can change
        // without touching this table.
        EXPECT_EQ(said.out.substr(0, said.out.find('\n')), c.first_line);
        EXPECT_EQ(said.err, "");
    }
}

TEST(CommandLine, VersionNamesTheLicencesOnItsSecondLine) {
    const std::string version = read({"--version"}).out;
    // This is everything after the first newline, further lines included.
    const std::string second_line = version.substr(version.find('\n') + 1);
    EXPECT_NE(second_line.find("MIT"), std::string::npos) << version;
    EXPECT_NE(second_line.find("CC BY 4.0"), std::string::npos) << version;
}

TEST(CommandLine, HelpNamesEveryOption) {
    const std::string help = read({"--help"}).out;
    for (const char* option :
         {"--no-sound", "--scale", "--keyboard", "--speak", "DRIFTLANTERN_KEYBOARD=1", "--help",
          "--version"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

TEST(CommandLine, AnythingElseIsRefusedInOneLineWithStatusTwo) {
    struct Case {
        std::vector<const char*> arguments;
        std::string line;
    };
    // A missing scale and a wrong one are worded differently. The argument after --scale is taken
    // as its value even when it looks like an option, so '--no-sound' is quoted as a bad scale in
    // the last row and not obeyed.
    const std::vector<Case> cases = {
        {{"--sound"}, "driftlantern: unknown option '--sound' (try 'driftlantern --help')\n"},
        {{"-h"}, "driftlantern: unknown option '-h' (try 'driftlantern --help')\n"},
        {{"--no-sound", "room"},
         "driftlantern: unexpected argument 'room' (try 'driftlantern --help')\n"},
        {{"--no-sound=yes"},
         "driftlantern: unknown option '--no-sound=yes' (try 'driftlantern --help')\n"},
        {{"--scale"},
         "driftlantern: a scale from 1 to 4 must follow '--scale' (try 'driftlantern --help')\n"},
        {{"--scale", "5"},
         "driftlantern: the scale is 1, 2, 3 or 4, not '5' (try 'driftlantern --help')\n"},
        {{"--scale=0"},
         "driftlantern: the scale is 1, 2, 3 or 4, not '0' (try 'driftlantern --help')\n"},
        {{"--scale", "2x"},
         "driftlantern: the scale is 1, 2, 3 or 4, not '2x' (try 'driftlantern --help')\n"},
        {{"--scale", "--no-sound"},
         "driftlantern: the scale is 1, 2, 3 or 4, not '--no-sound' (try 'driftlantern "
         "--help')\n"},
    };
    for (const auto& c : cases) {
        const Said said = read(c.arguments);
        EXPECT_EQ(said.command.exit_status, 2) << c.line;
        // The whole text is compared, newline included, so a second complaint after the first
        // would fail here.
        EXPECT_EQ(said.err, c.line);
        EXPECT_EQ(said.out, "");
    }
}

} // namespace
} // namespace dl::app
