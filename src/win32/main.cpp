#include "adapters/PlatformIpHelper.h"
#include "app/Program.h"
#include "runtime/CommandLine.h"
#include "runtime/win32/LocaleNumberSettings.h"
#include "runtime/win32/Win32Clock.h"
#include "runtime/win32/Win32MessageBox.h"
#include "runtime/win32/Win32ProgramLauncher.h"
#include "runtime/win32/Win32Toolkit.h"
#include "runtime/win32/WinText.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>
#include <windows.h>

// clang-format off
#include <shellapi.h>
// clang-format on

namespace {

// --help, --version and a wrong option are answered before any window. A program of the GUI
// subsystem has no console of its own: its output goes where it was redirected, else to the
// console of whoever started it.
std::optional<int> answerCommandLine() {
    int count = 0;
    LPWSTR* wideArgs = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wideArgs == nullptr) {
        return std::nullopt;
    }
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i) {
        args.push_back(lw::win32::narrow(wideArgs[i]));
    }
    LocalFree(wideArgs);
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    if (count > 1 && GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_UNKNOWN &&
        AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
    return lw::handleCommandLine(count, argv.data());
}

} // namespace

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int /*show*/) {
    if (const auto status = answerCommandLine()) {
        return *status;
    }
    lw::win32::Win32Toolkit toolkit;
    lw::win32::Win32MessageBox messages;
    lw::win32::Win32ProgramLauncher programs;
    lw::win32::Win32Clock clock;
    lw::Program program(
        {&toolkit, messages, programs, clock, lw::win32::numberSettingsFromUserLocale()},
        lw::makePlatformIpHelper());
    program.start();
    // A program that ended while it started has posted its quit already: the loop ends at once.
    return toolkit.run();
}
