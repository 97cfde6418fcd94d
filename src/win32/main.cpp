#include "adapters/PlatformIpHelper.h"
#include "app/Program.h"
#include "runtime/CommandLine.h"
#include "runtime/win32/LocaleNumberSettings.h"
#include "runtime/win32/RegistrySettings.h"
#include "runtime/win32/RunValueLogin.h"
#include "runtime/win32/Win32Clock.h"
#include "runtime/win32/Win32FullScreenWatch.h"
#include "runtime/win32/Win32MessageBox.h"
#include "runtime/win32/Win32ProgramLauncher.h"
#include "runtime/win32/Win32ScreenAreas.h"
#include "runtime/win32/Win32Toolkit.h"
#include "runtime/win32/WinText.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// --help, --version and a wrong option are answered before any window. A program of the GUI
// subsystem has no console of its own: its output goes where it was redirected, else to the
// console of whoever started it.
// The arguments come split by the C runtime (wide entry point), not by the shell's splitter:
// that one would load the shell library and its dependencies into every run for a few options.
std::optional<int> answerCommandLine() {
    const int count = __argc;
    wchar_t** wideArgs = __wargv;
    if (wideArgs == nullptr) {
        return std::nullopt;
    }
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i) {
        args.push_back(lw::win32::narrow(wideArgs[i]));
    }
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

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPWSTR /*commandLine*/,
                    int /*show*/) {
    if (const auto status = answerCommandLine()) {
        return *status;
    }
    lw::win32::Win32Toolkit toolkit;
    lw::win32::Win32MessageBox messages;
    lw::win32::Win32ProgramLauncher programs;
    lw::win32::Win32Clock clock;
    lw::win32::RegistrySettings settings;
    const lw::win32::Win32ScreenAreas screens;
    lw::win32::RunValueLogin loginStart(lw::win32::RunValueLogin::runningExe());
    lw::win32::Win32FullScreenWatch fullScreen;
    lw::Program program({&toolkit, messages, programs, clock,
                         lw::win32::numberSettingsFromUserLocale(), &settings, &screens,
                         &loginStart, &fullScreen},
                        lw::makePlatformIpHelper());
    program.start();
    // A program that ended while it started has posted its quit already: the loop ends at once.
    return toolkit.run();
}
