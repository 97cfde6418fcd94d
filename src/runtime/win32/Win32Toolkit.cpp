/*
 * Sets up the common controls, COM and accessibility, registers the window classes and makes a
 * hidden owner window whose user data points back at the toolkit. Model timers are SetTimer timers
 * on that hidden window, mapped by id to their model timer in timers_. WM_TIMER reaches ownerProc,
 * which finds the toolkit through the user data and fires the model timer inside guarded, so a
 * thrown exception stops there. run() is the program's GetMessageW loop; pumpEvents drains pending
 * messages and puts a WM_QUIT back for run() to see. The destructor kills the remaining timers
 * before destroying the window and undoing COM.
 */
#include "runtime/win32/Win32Toolkit.h"

#include "runtime/forms/Style.h"
#include "runtime/forms/Timer.h"
#include "runtime/win32/FormWindow.h"
#include "runtime/win32/Win32FormPeer.h"
#include "runtime/win32/Win32TimerPeer.h"
#include "runtime/win32/WinText.h"

#include <commctrl.h>
#include <objbase.h>
#include <stdexcept>

namespace lw::win32 {

namespace {

// A class name that is already registered is accepted, so registering the same name twice in a
// process does not throw; any other failure does.
void registerClass(HINSTANCE instance, const wchar_t* name, WNDPROC proc, UINT style = 0) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = style;
    windowClass.lpfnWndProc = proc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = name;
    // The program's icon (resource 1) in the caption bar and the task switcher.
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        throw std::runtime_error("cannot register a window class");
    }
}

constexpr const wchar_t* kOwnerClass = L"lineWarden.Owner";

} // namespace

Win32Toolkit::Win32Toolkit() : instance_(GetModuleHandleW(nullptr)) {
    // Tooltips come from the common controls; version 6 through the manifest.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    // Remembered so that the destructor calls CoUninitialize only when this call succeeded,
    // keeping the two paired.
    comReady_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    accessibility_.start();

    registerClass(instance_, kOwnerClass, ownerProc);
    registerClass(instance_, kFormClass, FormWindow::formProc);
    // CS_DBLCLKS makes frames receive WM_LBUTTONDBLCLK, which the frame peer uses to ignore a
    // double click's second press.
    registerClass(instance_, kFrameClass, FormWindow::frameProc, CS_DBLCLKS);
    hiddenOwner_ = CreateWindowExW(0, kOwnerClass, L"lineWarden", WS_POPUP, 0, 0, 0, 0, nullptr,
                                   nullptr, instance_, nullptr);
    if (hiddenOwner_ == nullptr) {
        throw std::runtime_error("cannot create the program's hidden window");
    }
    // ownerProc reaches the toolkit through this pointer; a message that arrives before it is set
    // finds null and goes to DefWindowProcW.
    SetWindowLongPtrW(hiddenOwner_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32Toolkit::~Win32Toolkit() {
    // Kills every timer still registered so that none keeps producing WM_TIMER for the window
    // about to be destroyed.
    for (const auto& [id, timer] : timers_) {
        KillTimer(hiddenOwner_, id);
    }
    DestroyWindow(hiddenOwner_);
    accessibility_.stop();
    if (comReady_) {
        CoUninitialize();
    }
}

std::unique_ptr<forms::FormPeer> Win32Toolkit::realize(forms::Form& form) {
    return std::make_unique<Win32FormPeer>(*this, form);
}

std::unique_ptr<forms::TimerPeer> Win32Toolkit::createTimer(forms::Timer& timer) {
    return std::make_unique<Win32TimerPeer>(*this, timer);
}

void Win32Toolkit::pumpEvents() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // The end belongs to the loop in run(): leave it for that.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void Win32Toolkit::quit() {
    PostQuitMessage(0);
}

int Win32Toolkit::run() {
    MSG message;
    BOOL got;
    // GetMessageW returns 0 for WM_QUIT and -1 on error, so the loop runs only while it is
    // positive. The result is the quit's wParam (0 after quit()) or 1 on error.
    while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return got == 0 ? static_cast<int>(message.wParam) : 1;
}

int Win32Toolkit::logicalDpi() const {
    const UINT dpi = GetDpiForSystem();
    // Falls back to 96, the standard density, if the call reports 0.
    return dpi > 0 ? static_cast<int>(dpi) : 96;
}

int Win32Toolkit::toPixels(int twips, UINT dpi) {
    return forms::twipsToPixels(twips, static_cast<int>(dpi));
}

int Win32Toolkit::toTwips(int pixels, UINT dpi) {
    return forms::pixelsToTwips(pixels, static_cast<int>(dpi));
}

// std::exception failures reach the failure handler if one is set. Anything else thrown only
// writes a fixed line to the debugger's output.
void Win32Toolkit::guarded(const std::function<void()>& handler) const {
    try {
        handler();
    } catch (const std::exception& failure) {
        if (failureHandler_) {
            failureHandler_(failure);
        } else {
            OutputDebugStringW(
                wide(std::string("lineWarden: unhandled failure in an event handler: ") +
                     failure.what())
                    .c_str());
        }
    } catch (...) {
        OutputDebugStringW(L"lineWarden: unhandled failure in an event handler");
    }
}

// Id 0 asks for a new timer, numbered from 1 upward (1, 2, 3…). A non-zero id restarts that timer.
// When SetTimer fails, the answer is 0 and the table is left as it was.
UINT_PTR Win32Toolkit::startTimer(forms::Timer& timer, int intervalMs, UINT_PTR id) {
    if (id == 0) {
        id = nextTimerId_++;
    }
    // Restarting under the same id replaces the interval and starts counting afresh.
    if (SetTimer(hiddenOwner_, id, static_cast<UINT>(intervalMs), nullptr) == 0) {
        return 0;
    }
    // An id that is restarted overwrites its entry, so each id maps to one model timer.
    timers_[id] = &timer;
    return id;
}

// 0 is the peer's "not running" id, so stopping an idle peer does nothing.
void Win32Toolkit::stopTimer(UINT_PTR id) {
    if (id != 0) {
        KillTimer(hiddenOwner_, id);
        timers_.erase(id);
    }
}

void Win32Toolkit::fireTimer(UINT_PTR id) {
    const auto found = timers_.find(id);
    // An id with no entry, such as a timer stopped after its WM_TIMER was queued, is ignored.
    if (found == timers_.end()) {
        return;
    }
    // The model drops a tick that arrives while its handler runs (a message box's own loop
    // dispatches timers too), so re-entry is its business, not this loop's.
    forms::Timer* timer = found->second;
    guarded([timer] { timer->fire(); });
}

LRESULT CALLBACK Win32Toolkit::ownerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        if (auto* toolkit =
                reinterpret_cast<Win32Toolkit*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))) {
            // For WM_TIMER, wParam carries the timer id passed to SetTimer.
            toolkit->fireTimer(static_cast<UINT_PTR>(wParam));
            return 0;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace lw::win32
