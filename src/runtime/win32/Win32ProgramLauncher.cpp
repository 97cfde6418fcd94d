#include "runtime/win32/Win32ProgramLauncher.h"

#include "runtime/win32/WinText.h"

#include <algorithm>
#include <cctype>

// The shell's header needs the base types declared first.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

namespace lw::win32 {

bool isWebAddress(const std::string& url) {
    std::string lower = url;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string rest;
    if (lower.starts_with("http://")) {
        rest = url.substr(7);
    } else if (lower.starts_with("https://")) {
        rest = url.substr(8);
    } else {
        return false;
    }
    const std::string host = rest.substr(0, rest.find_first_of("/?#"));
    if (host.empty() || host.front() == ':' || host.front() == '@') {
        return false;
    }
    // Spaces, quotes and control characters would let the shell read the text as more than one
    // argument or as something else than an address.
    return std::none_of(url.begin(), url.end(), [](unsigned char c) {
        return c <= ' ' || c == '"' || c == '<' || c == '>' || c == '\\' || c == 0x7f;
    });
}

void Win32ProgramLauncher::openUrl(const std::string& url) {
    if (!isWebAddress(url)) {
        throw LaunchError("not a web address: " + url);
    }
    // The shell library and what it brings along cost every run memory, and only the launcher's
    // button needs them: they are loaded on its first press and stay for the next ones.
    static const auto shellExecute = []() -> decltype(&ShellExecuteW) {
        const HMODULE shell = LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (shell == nullptr) {
            return nullptr;
        }
        return reinterpret_cast<decltype(&ShellExecuteW)>(
            reinterpret_cast<void (*)()>(GetProcAddress(shell, "ShellExecuteW")));
    }();
    if (shellExecute == nullptr) {
        throw LaunchError("no program could open " + url);
    }
    const auto result = reinterpret_cast<INT_PTR>(
        shellExecute(nullptr, L"open", wide(url).c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED));
    // Values up to 32 are the shell's errors.
    if (result <= 32) {
        throw LaunchError("no program could open " + url);
    }
}

} // namespace lw::win32
