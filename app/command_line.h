// SPDX-License-Identifier: MIT
// The program's command line, in the desktop's conventions: --help,
// --version, --no-sound, --scale N, --keyboard, --speak, and nothing else.
#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string_view>

namespace dl::app {

struct PlayOptions {
    bool sound = true;
    // How many times larger than its design size the game is drawn; unset,
    // the desktop and the screen decide.
    std::optional<int> scale;
    // Keys reach every place a click does; and speech where the desktop
    // has a speech service.
    bool keyboard = false;
    // What the game shows is spoken, and a missing speech service is said.
    bool speak = false;
};

// What the command line asks for: either a game to play with `options`, or
// an answer already given (help, version or an error) that ends the program
// with `exit_status`.
struct CommandLine {
    PlayOptions options;
    std::optional<int> exit_status;
};

// Reads the arguments after the program's name; help and the version go to
// `out`, a complaint about the arguments to `err` as one line.
CommandLine read_command_line(std::span<const char* const> arguments, std::ostream& out,
                              std::ostream& err);

// DRIFTLANTERN_KEYBOARD=1 asks for keyboard play as --keyboard does, for a
// launcher that passes no arguments; `value` is the variable's, or null.
void read_keyboard_variable(PlayOptions& options, const char* value);

} // namespace dl::app
