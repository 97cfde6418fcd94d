/*
 * Checks the program's arguments before the toolkit starts. Help and version flags are noted, Qt's
 * own options are let through together with their values, and anything else is refused with status
 * 2 and a hint to try --help. readCommandLine only builds a CommandLineOutcome and prints nothing.
 * handleCommandLine turns argv into views, writes the outcome's texts and returns an exit status,
 * or nothing when the windows should start.
 */
#include "runtime/CommandLine.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace lw {
namespace {

// Qt reads these itself (QGuiApplication and QApplication, with one dash or two); a desktop
// session manager or a user may pass them, so they are not refused as unknown.
constexpr std::array<std::string_view, 14> kQtOptionsWithValue = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "display", "style",
    "stylesheet",  "geometry",           "name",          "title"};
constexpr std::array<std::string_view, 5> kQtFlags = {"reverse", "nograb", "dograb", "sync",
                                                      "widgetcount"};

// A linear search. The empty name is in neither list, so text that qtOptionName cannot read
// matches no Qt option.
bool contains(std::span<const std::string_view> names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// "-platform", "--platform" and "--platform=xcb" all name "platform".
std::string_view qtOptionName(std::string_view arg) {
    if (arg.size() < 2 || arg[0] != '-') {
        return {};
    }
    arg.remove_prefix(arg[1] == '-' ? 2 : 1);
    return arg.substr(0, arg.find('='));
}

std::string usage(std::string_view program) {
    std::string text = "Usage: ";
    text += program;
    text += " [--help | --version]\n"
            "Watch the computer's network adapters: a launcher window and one small always-on-top\n"
            "window per adapter with a usable IPv4 address, refreshed once a second.\n"
            "\n"
            "  -h, --help     show this help and exit\n"
            "  -v, --version  show the version and exit\n"
            "\n"
            "Qt's own options (-platform, -display, -style, ...) are passed on to Qt.\n";
    return text;
}

// Every refusal ends the program with status 2. It writes nothing to standard output and two lines
// to standard error: what was wrong with the argument quoted, then the hint.
CommandLineOutcome refuse(std::string_view program, std::string_view what, std::string_view arg) {
    CommandLineOutcome outcome;
    outcome.run = false;
    outcome.status = 2;
    outcome.error.append(program).append(": ").append(what).append(" '").append(arg).append("'\n");
    outcome.error.append("Try '").append(program).append(" --help' for more information.\n");
    return outcome;
}

} // namespace

CommandLineOutcome readCommandLine(std::span<const std::string_view> args,
                                   std::string_view program) {
    bool help = false;
    bool version = false;
    // The loop stops at the first bad argument. Help and version only set flags, so "--version
    // --help" shows the help, and "--help --bogus" is still refused.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "-h" || arg == "--help") {
            help = true;
        } else if (arg == "-v" || arg == "--version") {
            version = true;
        } else if (const std::string_view name = qtOptionName(arg);
                   contains(kQtOptionsWithValue, name)) {
            // The value either follows '=' in the same argument or is the next argument, which is
            // then skipped. "-style fusion" consumes "fusion", while a trailing "-style" with
            // nothing after it is refused.
            if (arg.find('=') == std::string_view::npos) {
                if (i + 1 == args.size()) {
                    return refuse(program, "missing value for option", arg);
                }
                ++i; // its value
            }
        } else if (contains(kQtFlags, name) && arg.find('=') == std::string_view::npos) {
            // a toolkit flag
        } else if (!arg.empty() && arg[0] == '-') {
            return refuse(program, "unknown option", arg);
        } else {
            // An empty argument also lands here: qtOptionName gives no name and it has no leading
            // dash.
            return refuse(program, "unexpected argument", arg);
        }
    }
    CommandLineOutcome outcome;
    if (help) {
        outcome.run = false;
        outcome.output = usage(program);
    } else if (version) {
        outcome.run = false;
        outcome.output = "lineWarden " LINEWARDEN_VERSION_TEXT "\n";
    }
    return outcome;
}

std::optional<int> handleCommandLine(int argc, char* argv[]) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    const CommandLineOutcome outcome = readCommandLine(args, "linewarden");
    // Both texts are written every time. For a normal start both are empty, so nothing appears.
    std::fputs(outcome.output.c_str(), stdout);
    std::fputs(outcome.error.c_str(), stderr);
    if (outcome.run) {
        return std::nullopt;
    }
    // Help and version return status 0 here. A refusal returns 2.
    std::fflush(stdout);
    return outcome.status;
}

} // namespace lw
