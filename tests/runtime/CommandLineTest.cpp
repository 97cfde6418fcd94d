/*
 * Checks readCommandLine against a table of argument lists, each run through one parameterised
 * test that compares the run flag, the exit status, the start of standard output and the whole of
 * standard error. The rows cover the program's own options, version and help in long and short
 * form, Qt options that take a value or none, and refusals. Every refusal has status 2, no output,
 * and the two-line message built by refusal. A row passes only when output is empty exactly when
 * its expected start is empty.
 */
#include "runtime/CommandLine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace lw {
namespace {

// One row: the arguments after the program name, whether the program goes on to run, and the
// status it exits with when it does not. name becomes the test's name.
struct CommandLineCase {
    const char* name;
    std::vector<std::string_view> args;
    bool run;
    int status;
    std::string outputStart; // what standard output begins with
    std::string error;       // the whole of standard error
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, RunsOrSaysWhyNot) {
    const CommandLineCase& c = GetParam();
    // "linewarden" is the name that appears in the usage line and in each refusal, as kUsage and
    // refusal show.
    const CommandLineOutcome outcome = readCommandLine(c.args, "linewarden");
    EXPECT_EQ(outcome.run, c.run);
    EXPECT_EQ(outcome.status, c.status);
    // Only a prefix is compared, so the version and help texts may go on past what the row lists.
    // An empty expected start matches anything here, which is why the next check also ties
    // emptiness.
    EXPECT_EQ(outcome.output.substr(0, c.outputStart.size()), c.outputStart);
    EXPECT_EQ(outcome.output.empty(), c.outputStart.empty());
    EXPECT_EQ(outcome.error, c.error);
}

// The first line of the help text. The help rows check only that output begins with it.
const std::string kUsage = "Usage: linewarden [--help | --version]\n";

// Builds the expected standard error for any refused command line: the reason after the program
// name, then a hint pointing to --help.
std::string refusal(const std::string& what) {
    return "linewarden: " + what + "\nTry 'linewarden --help' for more information.\n";
}

// The rows show help winning over version in either order, and an unknown option or stray argument
// refusing the whole line even after a good option. "-platform" and "-display" take the next
// argument as their value, "--style=fusion" carries its value inline, and "--reverse" takes none,
// so "--reverse=1" is refused just as "--help=all" is.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"None", {}, true, 0, "", ""},
        CommandLineCase{"Version", {"--version"}, false, 0, "lineWarden 2.02.0009\n", ""},
        CommandLineCase{"VersionShort", {"-v"}, false, 0, "lineWarden 2.02.0009\n", ""},
        CommandLineCase{"Help", {"--help"}, false, 0, kUsage, ""},
        CommandLineCase{"HelpWinsOverVersion", {"--version", "-h"}, false, 0, kUsage, ""},
        CommandLineCase{
            "QtOptionWithValue", {"-platform", "xcb", "--style=fusion"}, true, 0, "", ""},
        CommandLineCase{"QtFlag", {"--reverse"}, true, 0, "", ""},
        // The value of a Qt option is not read as an option of the program's.
        CommandLineCase{"QtValueLooksLikeAnOption", {"-display", "--help"}, true, 0, "", ""},
        CommandLineCase{
            "Unknown", {"--verbose"}, false, 2, "", refusal("unknown option '--verbose'")},
        // Nothing is printed but the refusal, even when a good option came first.
        CommandLineCase{"UnknownAfterVersion",
                        {"--version", "-x"},
                        false,
                        2,
                        "",
                        refusal("unknown option '-x'")},
        CommandLineCase{
            "HelpWithValue", {"--help=all"}, false, 2, "", refusal("unknown option '--help=all'")},
        CommandLineCase{"QtFlagWithValue",
                        {"--reverse=1"},
                        false,
                        2,
                        "",
                        refusal("unknown option '--reverse=1'")},
        CommandLineCase{"QtOptionMissingItsValue",
                        {"-style"},
                        false,
                        2,
                        "",
                        refusal("missing value for option '-style'")},
        CommandLineCase{"Argument", {"eth0"}, false, 2, "", refusal("unexpected argument 'eth0'")},
        CommandLineCase{"LoneDash", {"-"}, false, 2, "", refusal("unknown option '-'")}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

} // namespace
} // namespace lw
