// SPDX-License-Identifier: MIT
#include "app/command_line.h"

#include <ostream>
#include <string>

namespace dl::app {

namespace {

// Reads the arguments in one pass from left to right. An option sets its field in PlayOptions and
// the loop goes on, while help, the version or a complaint is written at once and returned with an
// exit status, leaving later arguments unread. Complaints pass through refused to answered, so a
// set exit_status means the text is already out. The caller tests exit_status first and lets
// read_keyboard_variable add to the options only when it is unset.
constexpr std::string_view help_text =
    "Usage: driftlantern [--no-sound] [--scale N] [--keyboard] [--speak]\n"
    "Skerrymoor: Driftlantern, a small point-and-click adventure demo.\n"
    "\n"
    "      --no-sound   start without sound: the main menu stays silent\n"
    "      --scale N    draw the game N times its size (1 to 4); by default the\n"
    "                   desktop's scale, or the largest that fits the screen\n"
    "      --keyboard   play by keys alone: Tab and Shift+Tab go round every place\n"
    "                   that takes a click, Enter or Space clicks it, H shows them\n"
    "                   all; what the game shows is spoken where the desktop's\n"
    "                   speech service runs (also DRIFTLANTERN_KEYBOARD=1)\n"
    "      --speak      speak what the game shows through the desktop's speech\n"
    "                   service, and say so when there is none\n"
    "      --help       show this help and exit\n"
    "      --version    show the version and exit\n";

// The second line names the licences, as free programs' versions do.
constexpr std::string_view version_text =
    "Skerrymoor: Driftlantern " DRIFTLANTERN_VERSION " (Beta Release)\n"
    "Free to share and change: the code under the MIT licence, the pictures, music\n"
    "and texts under CC BY 4.0 (Creative Commons Attribution 4.0 International).\n";

// Options set by earlier arguments are dropped here: the result carries defaults, since no game
// follows.
CommandLine answered(std::ostream& stream, std::string_view text, int status) {
    stream << text << std::flush;
    return {.options = {}, .exit_status = status};
}

// Status 2 keeps a bad command line apart from the 1 that main gives when the game fails.
CommandLine refused(std::ostream& err, std::string_view what, std::string_view argument) {
    return answered(err,
                    "driftlantern: " + std::string(what) + " '" + std::string(argument) +
                        "' (try 'driftlantern --help')\n",
                    2);
}

// The value of --scale, when it is one the game can be drawn at.
std::optional<int> scale_named(std::string_view value) {
    // The size is tested first, so value[0] is not read from an empty value; it also turns away
    // "04" and "+2".
    if (value.size() != 1 || value[0] < '1' || value[0] > '4')
        return std::nullopt;
    return value[0] - '0';
}

} // namespace

CommandLine read_command_line(std::span<const char* const> arguments, std::ostream& out,
                              std::ostream& err) {
    CommandLine command;
    for (auto next = arguments.begin(); next != arguments.end(); ++next) {
        const std::string_view argument = *next;
        if (argument == "--scale" || argument.starts_with("--scale=")) {
            std::string_view value;
            if (argument != "--scale")
                value = argument.substr(argument.find('=') + 1);
            else if (next + 1 != arguments.end())
                value = *++next;
            else
                return refused(err, "a scale from 1 to 4 must follow", argument);
            // An empty value, from "--scale=", is refused here, and so is an option taken as the
            // value in "--scale --speak". When the option is repeated, the last scale holds.
            command.options.scale = scale_named(value);
            if (!command.options.scale)
                return refused(err, "the scale is 1, 2, 3 or 4, not", value);
            continue;
        }
        if (argument == "--help")
            return answered(out, help_text, 0);
        if (argument == "--version")
            return answered(out, version_text, 0);
        if (argument == "--no-sound")
            command.options.sound = false;
        else if (argument == "--keyboard")
            command.options.keyboard = true;
        else if (argument == "--speak")
            command.options.speak = true;
        else if (argument.starts_with('-'))
            return refused(err, "unknown option", argument);
        else
            return refused(err, "unexpected argument", argument);
    }
    return command;
}

// This can only switch keyboard play on: a value of "0" does not undo --keyboard.
void read_keyboard_variable(PlayOptions& options, const char* value) {
    if (value && std::string_view(value) == "1")
        options.keyboard = true;
}

} // namespace dl::app
