/*
 * Decides on each poll whether another process's foreground window covers its monitor, or whether
 * the shell reports full-screen Direct3D, presentation or busy. If so, it gives that monitor's
 * rectangle in twips. poll stores the result and calls the handler only when it differs from the
 * previous poll.
 */
#include "runtime/win32/Win32FullScreenWatch.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace lw::win32 {

namespace {

// shell32 is loaded only once another program has the foreground: a private copy of it costs
// memory the program otherwise never spends.
bool shellSaysFullScreen() {
    using Query = HRESULT(WINAPI*)(QUERY_USER_NOTIFICATION_STATE*);
    // The static lambda runs once, on the first call. The module stays loaded, and a failure is
    // kept as null, so every later call returns false without trying again.
    static const Query query = []() -> Query {
        const HMODULE shell = LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (shell == nullptr) {
            return nullptr;
        }
        return reinterpret_cast<Query>(
            reinterpret_cast<void (*)()>(GetProcAddress(shell, "SHQueryUserNotificationState")));
    }();
    QUERY_USER_NOTIFICATION_STATE state{};
    if (query == nullptr || FAILED(query(&state))) {
        return false;
    }
    return state == QUNS_RUNNING_D3D_FULL_SCREEN || state == QUNS_PRESENTATION_MODE ||
           state == QUNS_BUSY;
}

bool isDesktop(HWND window) {
    if (window == GetDesktopWindow() || window == GetShellWindow()) {
        return true;
    }
    // Sixteen characters are enough for "Progman" and "WorkerW"; a longer class name is truncated
    // and simply fails to match.
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    // The desktop's icons and wallpaper cover the screen too.
    return lstrcmpW(name, L"Progman") == 0 || lstrcmpW(name, L"WorkerW") == 0;
}

std::optional<forms::TwipsRect> foregroundFullScreen() {
    const HWND foreground = GetForegroundWindow();
    if (foreground == nullptr || isDesktop(foreground)) {
        return std::nullopt;
    }
    DWORD process = 0;
    GetWindowThreadProcessId(foreground, &process);
    // The program's own windows never count as full screen.
    if (process == GetCurrentProcessId()) {
        return std::nullopt;
    }
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    RECT window{};
    if (!GetMonitorInfoW(MonitorFromWindow(foreground, MONITOR_DEFAULTTONEAREST), &monitor) ||
        !GetWindowRect(foreground, &window)) {
        return std::nullopt;
    }
    const RECT& screen = monitor.rcMonitor;
    const bool covers = window.left <= screen.left && window.top <= screen.top &&
                        window.right >= screen.right && window.bottom >= screen.bottom;
    // The shell is asked only when the geometry test fails, which is when shell32 first gets
    // loaded.
    if (!covers && !shellSaysFullScreen()) {
        return std::nullopt;
    }
    const HDC dc = GetDC(nullptr);
    // Falls back to 96 when no screen DC can be had.
    const int dpi = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc != nullptr) {
        ReleaseDC(nullptr, dc);
    }
    return forms::TwipsRect{forms::pixelsToTwips(screen.left, dpi),
                            forms::pixelsToTwips(screen.top, dpi),
                            forms::pixelsToTwips(screen.right - screen.left, dpi),
                            forms::pixelsToTwips(screen.bottom - screen.top, dpi)};
}

} // namespace

void Win32FullScreenWatch::poll() {
    const auto fullScreen = foregroundFullScreen();
    // Two empty results compare equal, so the handler runs on entering or leaving full screen and
    // when the covered rectangle changes.
    if (fullScreen == fullScreen_) {
        return;
    }
    fullScreen_ = fullScreen;
    if (handler_) {
        handler_();
    }
}

} // namespace lw::win32
