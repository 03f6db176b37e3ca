#include "app/command_line.h"

#include <ostream>
#include <string>

namespace dl::app {

namespace {

constexpr std::string_view help_text =
    "Usage: driftlantern [--no-sound]\n"
    "Skerrymoor: Driftlantern, a small point-and-click adventure demo.\n"
    "\n"
    "      --no-sound  start without sound: the main menu stays silent\n"
    "      --help      show this help and exit\n"
    "      --version   show the version and exit\n";

CommandLine answered(std::ostream& stream, std::string_view text, int status) {
    stream << text << std::flush;
    return {.options = {}, .exit_status = status};
}

CommandLine refused(std::ostream& err, std::string_view what, std::string_view argument) {
    return answered(err,
                    "driftlantern: " + std::string(what) + " '" + std::string(argument) +
                        "' (try 'driftlantern --help')\n",
                    2);
}

} // namespace

CommandLine read_command_line(std::span<const char* const> arguments, std::ostream& out,
                              std::ostream& err) {
    CommandLine command;
    for (const std::string_view argument : arguments) {
        if (argument == "--help")
            return answered(out, help_text, 0);
        if (argument == "--version")
            return answered(
                out, "Skerrymoor: Driftlantern " DRIFTLANTERN_VERSION " (Beta Release)\n", 0);
        if (argument == "--no-sound")
            command.options.sound = false;
        else if (argument.starts_with('-'))
            return refused(err, "unknown option", argument);
        else
            return refused(err, "unexpected argument", argument);
    }
    return command;
}

} // namespace dl::app
