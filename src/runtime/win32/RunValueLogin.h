#pragma once

#include "runtime/LoginStart.h"

#include <string>

namespace lw::win32 {

// Start at sign-in on Windows: the value "lineWarden" under the user's
// Software\Microsoft\Windows\CurrentVersion\Run key, holding the running exe's path in quotes
// (the installer's checkbox writes the same value). The key is a parameter for tests.
class RunValueLogin : public LoginStart {
public:
    static constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    static constexpr const wchar_t* kValueName = L"lineWarden";

    explicit RunValueLogin(std::wstring exePath, std::wstring key = kRunKey);
    // The path of the running exe.
    static std::wstring runningExe();

    Entry read() const override;
    void enable() override;
    void disable() override;

    // The program a Run command starts: the quoted first part, or the text up to ".exe".
    static std::wstring programOfCommand(const std::wstring& command);

private:
    std::wstring exe_;
    std::wstring key_;
};

} // namespace lw::win32
