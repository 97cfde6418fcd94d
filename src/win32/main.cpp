#include "adapters/PlatformIpHelper.h"
#include "app/Program.h"
#include "runtime/win32/LocaleNumberSettings.h"
#include "runtime/win32/Win32Clock.h"
#include "runtime/win32/Win32MessageBox.h"
#include "runtime/win32/Win32ProgramLauncher.h"
#include "runtime/win32/Win32Toolkit.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int /*show*/) {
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
