/*
 * Checks four small Windows services against the live system: UTF-8 and UTF-16 conversion, which
 * links may be handed to the shell, the number settings taken from the user's locale, and an
 * elapsed-time clock. The locale and clock results depend on the machine the test runs on.
 */
#include "runtime/win32/LocaleNumberSettings.h"
#include "runtime/win32/Win32Clock.h"
#include "runtime/win32/Win32ProgramLauncher.h"
#include "runtime/win32/WinText.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace lw::win32 {
namespace {

TEST(WinTextTest, Utf8AndUtf16RoundTrip) {
    // The set covers the empty string, two-byte characters, a narrow no-break space and a
    // character outside the Basic Multilingual Plane that needs a surrogate pair in UTF-16, so a
    // loss at any width breaks the round trip.
    const std::string texts[] = {"", "192.0.2.1", "Größe & Co", "1\u202F234", "\U0001F600 x"};
    for (const std::string& text : texts) {
        EXPECT_EQ(narrow(wide(text)), text);
    }
    EXPECT_EQ(wide("\u00E9"), L"\u00E9");
}

TEST(Win32ProgramLauncherTest, OnlyWebAddressesGoToTheShell) {
    struct Case {
        const char* url;
        bool web;
    };
    // Only http or https, in any letter case, with a non-empty host and no quote or space is
    // accepted. An empty host, another scheme, a bare path, and text that could break out of a
    // quoted command line are all refused.
    const Case cases[] = {
        {"http://apps.linewarden.example/info?x=1", true},
        {"HTTPS://www.linewarden.example", true},
        {"https://", false},
        {"http:///path", false},
        {"file:///C:/Windows/notepad.exe", false},
        {"C:\\Windows\\notepad.exe", false},
        {"javascript:alert(1)", false},
        {"http://host/\" --evil", false},
        {"http://host/a b", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isWebAddress(c.url), c.web) << c.url;
    }
    Win32ProgramLauncher launcher;
    // An address that is not a web address throws LaunchError instead of being passed on.
    EXPECT_THROW(launcher.openUrl("file:///C:/Windows/notepad.exe"), LaunchError);
}

TEST(LocaleNumberSettingsTest, TakesTheUsersSeparatorsAndDesignators) {
    wchar_t decimal[8] = {};
    // The separator is read straight from the system as the reference; a return of 0 would mean
    // the call failed.
    ASSERT_GT(GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8), 0);
    const NumberSettings settings = numberSettingsFromUserLocale();
    EXPECT_EQ(settings.decimalSeparator, narrow(decimal));
    EXPECT_FALSE(settings.amDesignator.empty());
    EXPECT_FALSE(settings.pmDesignator.empty());
}

TEST(Win32ClockTest, ElapsedTimeGoesForwardWithTheTimeThatPassed) {
    const Win32Clock clock;
    const auto before = clock.elapsed();
    Sleep(50);
    const auto after = clock.elapsed();
    // GetTickCount64 moves in steps of the system timer (up to about 16 ms).
    EXPECT_GE((after - before).count(), 30);
    // The upper bound catches a clock that jumps or counts in the wrong unit.
    EXPECT_LT((after - before).count(), 5000);
}

} // namespace
} // namespace lw::win32
