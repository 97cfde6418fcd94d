// The autostart entry: what it says for awkward paths, what is read back, and the file's life.
#include "runtime/XdgAutostart.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace lw {
namespace {

// Returns the text after the first line that begins with "Exec=", or an empty string if there is
// none. The match is at line start only, so "TryExec=" lines are skipped, and `substr(5)` drops
// the five characters of the key.
std::string execLine(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.starts_with("Exec=")) {
            return line.substr(5);
        }
    }
    return {};
}

// Each case gives a program path and the exact Exec value expected for it. The loop also checks
// that `programOfExec` turns that value back into the same path. Spaces, quotes and `;()` force
// double quotes. A `%` is written as `%%` even when no quotes are needed. Non-ASCII UTF-8 passes
// through unchanged.
TEST(XdgAutostart, ExecQuotesWhatTheDesktopWouldSplitOrExpandAndReadsBackTheSamePath) {
    struct Case {
        std::string program;
        std::string exec;
    };
    const Case cases[] = {
        {"/usr/bin/linewarden", "/usr/bin/linewarden"},
        {"/home/ann/my build/linewarden", R"("/home/ann/my build/linewarden")"},
        // Reserved characters inside quotes: $ ` " and \ escaped by a backslash, which the
        // string escaping then doubles.
        {R"(/opt/a$b/x`y/q"z/back\slash/lw)", R"("/opt/a\\$b/x\\`y/q\\"z/back\\\\slash/lw")"},
        {"/opt/100%/lw", "/opt/100%%/lw"},
        {"/opt/it's;(here)/lw", R"("/opt/it's;(here)/lw")"},
        {"/opt/ünïcode/lw", "/opt/ünïcode/lw"},
    };
    for (const Case& c : cases) {
        const std::string text = XdgAutostart::entryText(c.program);
        EXPECT_EQ(execLine(text), c.exec) << c.program;
        EXPECT_EQ(XdgAutostart::programOfExec(execLine(text)), c.program) << c.program;
        EXPECT_NE(text.find("\nTryExec="), std::string::npos);
        EXPECT_TRUE(text.starts_with("[Desktop Entry]\nType=Application\n"));
    }
    // Each input must be rejected with LoginStartError: an empty path, a bare name with no
    // directory, a path containing a newline (which would split the line-based file), and a lone
    // 0xff byte, which is not valid UTF-8.
    for (const std::string bad : {"", "linewarden", "/opt/new\nline/lw", "/opt/\xff/lw"}) {
        EXPECT_THROW(XdgAutostart::entryText(bad), LoginStartError) << bad;
    }
}

// Each test gets a fresh directory from mkdtemp to use as the config home, and the destructor
// deletes the whole tree. mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable
// array rather than a string literal.
class AutostartFolder : public ::testing::Test {
protected:
    AutostartFolder() {
        char pattern[] = "/tmp/lw-autostart-XXXXXX";
        home = mkdtemp(pattern);
    }
    ~AutostartFolder() override { std::filesystem::remove_all(home); }
    // Writes linewarden.desktop directly, bypassing XdgAutostart, to stand for an entry left by
    // another copy of the program or by the desktop's settings.
    void write(const std::string& text) {
        std::filesystem::create_directories(home / "autostart");
        std::ofstream(home / "autostart" / "linewarden.desktop") << text;
    }
    std::filesystem::path home;
};

TEST_F(AutostartFolder, EnableWritesDisableRemovesAndAnotherCopysEntryIsReplaced) {
    // The path contains a space, so the Exec line must be quoted on write and unquoted by
    // `read()`.
    XdgAutostart autostart(home, "/home/ann/build dir/linewarden");
    EXPECT_FALSE(autostart.read().present);
    EXPECT_NO_THROW(autostart.disable()); // nothing there: nothing to do

    autostart.enable();
    EXPECT_EQ(autostart.file(), home / "autostart" / "linewarden.desktop");
    auto entry = autostart.read();
    EXPECT_TRUE(entry.present);
    EXPECT_TRUE(entry.ours);
    EXPECT_EQ(entry.target, "/home/ann/build dir/linewarden");
    // `enable` must leave no "file.new" beside the entry.
    EXPECT_FALSE(std::filesystem::exists(autostart.file().string() + ".new"));
    // Validation is skipped when desktop-file-validate is not on the PATH; `command -v` exits with
    // 0 only when it finds the tool.
    if (std::system("command -v desktop-file-validate >/dev/null") == 0) {
        // The folder is ours (mkdtemp): nothing in its name needs quoting for the shell.
        const std::string validate = "desktop-file-validate " + autostart.file().string();
        EXPECT_EQ(std::system(validate.c_str()), 0);
        // Replaces the entry with the text for each awkward path and validates each one. The
        // `enable` after the loop puts our own entry back, so the disable checks below start from
        // it.
        for (const char* awkward : {R"(/opt/a$b/x`y/q"z/back\slash/lw)", "/opt/100%/lw",
                                    "/opt/it's;(here)/lw", "/opt/ünïcode/lw"}) {
            write(XdgAutostart::entryText(awkward));
            EXPECT_EQ(std::system(validate.c_str()), 0) << awkward;
        }
        autostart.enable();
    }

    autostart.disable();
    EXPECT_FALSE(std::filesystem::exists(autostart.file()));
    EXPECT_FALSE(autostart.read().present);

    // An entry naming another program still counts as present, but not as ours; `enable` must
    // overwrite it with ours.
    write("[Desktop Entry]\nType=Application\nName=lineWarden\nExec=/usr/bin/linewarden\n");
    entry = autostart.read();
    EXPECT_TRUE(entry.present);
    EXPECT_FALSE(entry.ours);
    EXPECT_EQ(entry.target, "/usr/bin/linewarden");
    autostart.enable();
    EXPECT_TRUE(autostart.read().ours);

    // Switched off in the desktop's settings: starts nothing, so not there.
    write("[Desktop Entry]\nType=Application\nExec=/usr/bin/linewarden\nHidden=true\n");
    // An entry marked Hidden=true starts nothing, so `read` must report it as absent.
    EXPECT_FALSE(autostart.read().present);
}

TEST_F(AutostartFolder, AFolderThatCannotBeWrittenIsAClearFailure) {
    // A plain file sits where the autostart directory belongs, so creating the directory fails.
    // `enable` must turn that into LoginStartError and leave no entry.
    std::ofstream(home / "autostart") << "a file where the folder should be";
    XdgAutostart autostart(home, "/usr/bin/linewarden");
    EXPECT_THROW(autostart.enable(), LoginStartError);
    EXPECT_FALSE(autostart.read().present);
}

TEST(XdgAutostart, ConfigHomeFollowsTheBaseDirectoryRules) {
    // HOME is saved and restored around the test. XDG_CONFIG_HOME is left unset afterwards.
    const std::string savedHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    setenv("HOME", "/home/ann", 1);
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(XdgAutostart::configHomeFromEnvironment(), std::filesystem::path("/cfg"));
    // Only an absolute XDG_CONFIG_HOME is used. A relative value, or no value at all, falls back
    // to $HOME/.config.
    setenv("XDG_CONFIG_HOME", "relative/cfg", 1);
    EXPECT_EQ(XdgAutostart::configHomeFromEnvironment(),
              std::filesystem::path("/home/ann/.config"));
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(XdgAutostart::configHomeFromEnvironment(),
              std::filesystem::path("/home/ann/.config"));
    setenv("HOME", savedHome.c_str(), 1);
}

} // namespace
} // namespace lw
