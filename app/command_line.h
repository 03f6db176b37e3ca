// SPDX-License-Identifier: MIT
// The program's command line, in the desktop's conventions: --help,
// --version, --no-sound, --scale N, and nothing else.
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

} // namespace dl::app
