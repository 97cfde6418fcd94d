/*
 * Fills the runtime's number and time settings from the user's default locale, one GetLocaleInfoEx
 * query per field; a failed query, or an empty answer where none is allowed, leaves that field at
 * its default.
 */
#include "runtime/win32/LocaleNumberSettings.h"

#include "runtime/win32/WinText.h"

#include <string>
#include <windows.h>

namespace lw::win32 {

namespace {

void readInto(std::string& field, LCTYPE what, bool emptyAllowed) {
    wchar_t buffer[32] = {};
    // A value that does not fit in the 32 characters makes the call fail and return 0, so the
    // default stays.
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, what, buffer, 32);
    if (length <= 0) {
        return;
    }
    // The returned length counts the terminating null, which is dropped here.
    const std::string text =
        narrow(std::wstring_view(buffer, static_cast<std::size_t>(length - 1)));
    // A locale may have no group separator, or 24-hour time without designators.
    if (!text.empty() || emptyAllowed) {
        field = text;
    }
}

} // namespace

NumberSettings numberSettingsFromUserLocale() {
    NumberSettings settings;
    readInto(settings.groupSeparator, LOCALE_STHOUSAND, true);
    readInto(settings.decimalSeparator, LOCALE_SDECIMAL, false);
    readInto(settings.amDesignator, LOCALE_S1159, false);
    readInto(settings.pmDesignator, LOCALE_S2359, false);
    return settings;
}

} // namespace lw::win32
