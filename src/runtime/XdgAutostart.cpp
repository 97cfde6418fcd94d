/*
 * Writes, reads and removes this program's autostart entry, linewarden.desktop, in the autostart
 * folder under the configuration home. entryText escapes the program path in two layers: Exec
 * quoting first, then string escaping. read reverses both layers through keyOf, unescapeString and
 * programOfExec to tell whether an existing entry starts this program. enable replaces the file
 * through a temporary one, and disable deletes it; both throw LoginStartError on failure.
 */
#include "runtime/XdgAutostart.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace lw {

namespace {

// Characters that make the Exec line's shell-like reading split or expand an argument: such an
// argument is written in double quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

// Accepts ASCII and lead bytes C2–DF, E0–EF or F0–F4 followed by one, two or three continuation
// bytes. Any other byte at or above 0x80, or a sequence cut off by the end of the text, fails.
bool validUtf8(std::string_view text) {
    std::size_t k = 0;
    while (k < text.size()) {
        const auto lead = static_cast<unsigned char>(text[k]);
        std::size_t extra = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
        } else if (lead >= 0x80) {
            return false;
        }
        if (k + extra >= text.size() && extra > 0) {
            return false;
        }
        for (std::size_t i = 1; i <= extra; ++i) {
            if ((static_cast<unsigned char>(text[k + i]) & 0xC0) != 0x80) {
                return false;
            }
        }
        k += extra + 1;
    }
    return true;
}

// A value of type string: backslashes and leading spaces escaped.
std::string stringValue(std::string_view text) {
    // Only a space at the very start needs "\s", because keyOf trims only leading spaces from a
    // value.
    std::string out;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (c == '\\') {
            out += "\\\\";
        } else if (c == ' ' && k == 0) {
            out += "\\s";
        } else {
            out += c;
        }
    }
    return out;
}

// The program as the first (and only) argument of an Exec line, before the string escaping.
std::string execArgument(std::string_view program) {
    std::string arg;
    for (const char c : program) {
        // A literal percent sign would start a field code.
        arg += c == '%' ? std::string("%%") : std::string(1, c);
    }
    // Quoting is needed only when a reserved character occurs. Inside the quotes, '"', '`', '$'
    // and '\' each take a backslash, and stringValue later doubles every backslash.
    if (arg.find_first_of(kReserved) == std::string::npos) {
        return arg;
    }
    std::string quoted = "\"";
    for (const char c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

std::string unescapeString(std::string_view value) {
    std::string out;
    for (std::size_t k = 0; k < value.size(); ++k) {
        // A backslash at the very end stays as it is. After any other backslash, s, n, t and r
        // become their characters, and every other character stands for itself.
        if (value[k] != '\\' || k + 1 == value.size()) {
            out += value[k];
            continue;
        }
        const char next = value[++k];
        out += next == 's'   ? ' '
               : next == 'n' ? '\n'
               : next == 't' ? '\t'
               : next == 'r' ? '\r'
                             : next;
    }
    return out;
}

// The keys of the [Desktop Entry] group.
std::optional<std::string> keyOf(const std::string& text, std::string_view key) {
    // Looks only at the [Desktop Entry] group and drops a trailing carriage return. Comment lines
    // and lines without '=' are skipped, spaces around the '=' are trimmed, and the first match
    // wins. "Name[de]" does not match "Name".
    std::istringstream lines(text);
    std::string line;
    bool inEntry = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.starts_with('[')) {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry || line.starts_with('#')) {
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        std::string name = line.substr(0, equals);
        while (!name.empty() && name.back() == ' ') {
            name.pop_back();
        }
        if (name == key) {
            std::size_t start = equals + 1;
            while (start < line.size() && line[start] == ' ') {
                ++start;
            }
            return line.substr(start);
        }
    }
    return std::nullopt;
}

} // namespace

XdgAutostart::XdgAutostart(std::filesystem::path configHome, std::string program)
    : file_(std::move(configHome) / "autostart" / "linewarden.desktop"),
      program_(std::move(program)) {}

std::optional<std::filesystem::path> XdgAutostart::configHomeFromEnvironment() {
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the base-directory rules say.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr) {
        const std::filesystem::path path(config);
        if (path.is_absolute()) {
            return path;
        }
    }
    // HOME/.config is used only when XDG_CONFIG_HOME is unset or relative. The result is nullopt
    // when HOME is also unusable.
    if (const char* home = std::getenv("HOME"); home != nullptr) {
        const std::filesystem::path path(home);
        if (path.is_absolute()) {
            return path / ".config";
        }
    }
    return std::nullopt;
}

std::string XdgAutostart::entryText(std::string_view program) {
    // These checks run before any text is built, so enable throws before it touches the folder.
    if (program.empty() || program.front() != '/') {
        throw LoginStartError("The path of this program is not known, so the desktop cannot be "
                              "told to start it at login.");
    }
    for (const char c : program) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            throw LoginStartError("The path of this program holds control characters, which an "
                                  "autostart entry cannot hold.");
        }
    }
    if (!validUtf8(program)) {
        throw LoginStartError("The path of this program is not UTF-8 text, which an autostart "
                              "entry cannot hold.");
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.4\n"
           "Name=lineWarden\n"
           "GenericName=Network Traffic Monitor\n"
           "Comment=Watch your network adapters and their traffic live\n"
           "Exec=" +
           stringValue(execArgument(program)) +
           "\n"
           "TryExec=" +
           stringValue(program) +
           "\n"
           "Icon=linewarden\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

std::optional<std::string> XdgAutostart::programOfExec(std::string_view execValue) {
    // Undoes the string layer first, then the quoting. A quoted value runs to the next unescaped
    // '"'. An unquoted value ends at the first space or tab, so "/usr/bin/lw %U" gives
    // "/usr/bin/lw". Finally "%%" becomes "%".
    const std::string exec = unescapeString(execValue);
    std::string arg;
    std::size_t k = 0;
    if (!exec.empty() && exec.front() == '"') {
        for (k = 1; k < exec.size() && exec[k] != '"'; ++k) {
            if (exec[k] == '\\' && k + 1 < exec.size()) {
                ++k;
            }
            arg += exec[k];
        }
        if (k == exec.size()) {
            return std::nullopt; // no closing quote
        }
    } else {
        arg = exec.substr(0, exec.find_first_of(" \t"));
    }
    std::string program;
    for (std::size_t i = 0; i < arg.size(); ++i) {
        program += arg[i];
        if (arg[i] == '%' && i + 1 < arg.size() && arg[i + 1] == '%') {
            ++i;
        }
    }
    if (program.empty()) {
        return std::nullopt;
    }
    return program;
}

LoginStart::Entry XdgAutostart::read() const {
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    // An entry the user switched off in the desktop's own settings starts nothing.
    if (keyOf(content, "Hidden") == "true" ||
        keyOf(content, "X-GNOME-Autostart-enabled") == "false") {
        return {};
    }
    Entry entry;
    entry.present = true;
    const auto exec = keyOf(content, "Exec");
    const auto program = exec ? programOfExec(*exec) : std::nullopt;
    // target holds the parsed program, else the raw Exec value, else empty text.
    entry.target = program.value_or(exec.value_or(""));
    if (program) {
        std::error_code error;
        // The error_code form of equivalent returns false on failure, such as a missing file, so
        // that case counts as not ours.
        entry.ours = *program == program_ || std::filesystem::equivalent(*program, program_, error);
    }
    return entry;
}

void XdgAutostart::enable() {
    const std::string text = entryText(program_);
    std::error_code error;
    // A folder that could not be created makes the write below fail, and that failure is reported
    // there.
    std::filesystem::create_directories(file_.parent_path(), error);
    const std::filesystem::path temporary = file_.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            std::filesystem::remove(temporary, error);
            throw LoginStartError("Could not write " + file_.string() + ".");
        }
    }
    // A desktop reading the folder meanwhile sees the old entry or the new one, never half of it.
    std::filesystem::rename(temporary, file_, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        throw LoginStartError("Could not write " + file_.string() + ".");
    }
}

void XdgAutostart::disable() {
    std::error_code error;
    // Removing a file that is already gone sets no error, so disabling twice does not throw.
    std::filesystem::remove(file_, error);
    if (error) {
        throw LoginStartError("Could not remove " + file_.string() + ": " + error.message() + ".");
    }
}

} // namespace lw
