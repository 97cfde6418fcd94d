#pragma once

#include "runtime/LoginStart.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lw {

// Start at login on a freedesktop desktop: an entry linewarden.desktop in the user's autostart
// folder ($XDG_CONFIG_HOME/autostart, else ~/.config/autostart) whose Exec runs the program that
// is running now, so that a build from source starts itself and the package its own copy. The
// entry names the program in TryExec too: once that file is gone the desktop skips the entry.
class XdgAutostart : public LoginStart {
public:
    // configHome: the folder that holds autostart/; program: the running program's absolute path.
    XdgAutostart(std::filesystem::path configHome, std::string program);
    // The folder from XDG_CONFIG_HOME and HOME as the base-directory rules read them; nullopt
    // when neither gives an absolute path.
    static std::optional<std::filesystem::path> configHomeFromEnvironment();

    Entry read() const override;
    void enable() override;
    void disable() override;

    const std::filesystem::path& file() const { return file_; }

    // The entry's text for a program; throws LoginStartError for a path no entry can hold (not
    // absolute, not UTF-8, control characters).
    static std::string entryText(std::string_view program);
    // The program an entry's Exec value starts (its first argument, unquoted), as the desktop
    // reads it; nullopt when the value cannot be read.
    static std::optional<std::string> programOfExec(std::string_view execValue);

private:
    std::filesystem::path file_;
    std::string program_;
};

} // namespace lw
