/*
 * Lists each monitor's work area, without the space the taskbar takes, in twips at the screen DC's
 * vertical density, with the primary monitor at index 0.
 */
#include "runtime/win32/Win32ScreenAreas.h"

#include <windows.h>

namespace lw::win32 {

namespace {

BOOL CALLBACK addMonitor(HMONITOR monitor, HDC /*dc*/, LPRECT /*bounds*/, LPARAM data) {
    auto& areas = *reinterpret_cast<std::vector<forms::TwipsRect>*>(data);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info)) {
        // A screen DC is fetched for each monitor, but every monitor is converted at the same
        // system density.
        const HDC screen = GetDC(nullptr);
        const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
        if (screen != nullptr) {
            ReleaseDC(nullptr, screen);
        }
        const RECT& r = info.rcWork;
        const forms::TwipsRect area{forms::pixelsToTwips(r.left, dpi),
                                    forms::pixelsToTwips(r.top, dpi),
                                    forms::pixelsToTwips(r.right - r.left, dpi),
                                    forms::pixelsToTwips(r.bottom - r.top, dpi)};
        // The primary monitor first.
        if ((info.dwFlags & MONITORINFOF_PRIMARY) != 0) {
            areas.insert(areas.begin(), area);
        } else {
            areas.push_back(area);
        }
    }
    // Returning TRUE continues the enumeration even when one monitor's info could not be read;
    // that monitor is simply left out.
    return TRUE;
}

} // namespace

std::vector<forms::TwipsRect> Win32ScreenAreas::available() const {
    std::vector<forms::TwipsRect> areas;
    EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&areas));
    return areas;
}

} // namespace lw::win32
