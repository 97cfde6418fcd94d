/*
 * Reads the local hour, minute and second, dropping the date and milliseconds.
 */
#include "runtime/win32/Win32Clock.h"

#include <windows.h>

namespace lw::win32 {

TimeOfDay Win32Clock::now() const {
    SYSTEMTIME time{};
    GetLocalTime(&time);
    return TimeOfDay{time.wHour, time.wMinute, time.wSecond};
}

} // namespace lw::win32
