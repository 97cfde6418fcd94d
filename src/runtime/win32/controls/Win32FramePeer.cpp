/*
 * Backs a model frame with a child window of the frame class. It paints its own background and
 * turns a left-button press and release inside it into a model click. A press sets pressed_ and
 * captures the mouse, so the release arrives here even outside the frame. The release raises the
 * click only if the press began here, the peer is armed and the pointer is still within the client
 * area.
 */
#include "runtime/win32/controls/Win32FramePeer.h"

#include "runtime/win32/FormWindow.h"
#include "runtime/win32/Win32Toolkit.h"

#include <windowsx.h>

namespace lw::win32 {

Win32FramePeer::Win32FramePeer(FormWindow& window, forms::Frame& frame)
    : Win32ControlPeer(window, frame,
                       makeWindow(window, Win32Toolkit::kFrameClass, WS_CLIPCHILDREN)),
      frame_(frame) {}

void Win32FramePeer::stack() {
    // Frames go to the bottom of the sibling order so the controls drawn over them stay visible.
    SetWindowPos(hwnd(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool Win32FramePeer::message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_ERASEBKGND:
    case WM_PRINTCLIENT: {
        RECT client{};
        GetClientRect(hwnd(), &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client,
                 backBrush() != nullptr ? backBrush() : GetSysColorBrush(COLOR_BTNFACE));
        // A nonzero answer to WM_ERASEBKGND tells the system the background is erased;
        // WM_PRINTCLIENT answers 0.
        result = message == WM_ERASEBKGND ? 1 : 0;
        return true;
    }
    case WM_LBUTTONDOWN:
        pressed_ = true;
        SetCapture(hwnd());
        result = 0;
        return true;
    case WM_LBUTTONDBLCLK:
        // The second press of a double click is no click of its own.
        pressed_ = false;
        result = 0;
        return true;
    case WM_LBUTTONUP: {
        const bool wasPressed = pressed_;
        pressed_ = false;
        if (GetCapture() == hwnd()) {
            ReleaseCapture();
        }
        RECT client{};
        GetClientRect(hwnd(), &client);
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        result = 0;
        if (wasPressed && armed() && PtInRect(&client, at)) {
            window().raiseClick(frame_);
        }
        return true;
    }
    case WM_CAPTURECHANGED:
        // Losing capture cancels the press, so a later release raises no click; false lets default
        // handling go on.
        pressed_ = false;
        return false;
    default:
        return false;
    }
}

} // namespace lw::win32
