#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lw {

// What the command line asks for. The program takes no arguments of its own beyond --help and
// --version; Qt's own options (-platform, -display, -style, ...) pass on to the toolkit.
struct CommandLineOutcome {
    bool run = true;    // go on and start the windows
    int status = 0;     // the exit status when not running
    std::string output; // for standard output
    std::string error;  // for standard error
};

// args: the arguments after the program's name. program: the name to show in messages.
CommandLineOutcome readCommandLine(std::span<const std::string_view> args,
                                   std::string_view program);

// For the top of main(), before anything needs a display: writes what readCommandLine says and
// returns the status to exit with, or nothing when the program should start.
std::optional<int> handleCommandLine(int argc, char* argv[]);

} // namespace lw
