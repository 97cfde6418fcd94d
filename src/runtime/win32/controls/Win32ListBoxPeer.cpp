#include "runtime/win32/controls/Win32ListBoxPeer.h"

#include "runtime/win32/FormWindow.h"
#include "runtime/win32/WinText.h"

namespace lw::win32 {

Win32ListBoxPeer::Win32ListBoxPeer(FormWindow& window, forms::ListBox& list)
    : Win32ControlPeer(
          window, list,
          makeWindow(window, L"LISTBOX",
                     WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY)),
      list_(list) {}

int Win32ListBoxPeer::shownCount() const {
    return static_cast<int>(SendMessageW(hwnd(), LB_GETCOUNT, 0, 0));
}

void Win32ListBoxPeer::applyAppearance() {
    // The item height is set after the font, which resets it; a row is one line of the font.
    const HDC dc = GetDC(hwnd());
    const HGDIOBJ old = SelectObject(dc, font());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(hwnd(), dc);
    if (metrics.tmHeight > 0) {
        SendMessageW(hwnd(), LB_SETITEMHEIGHT, 0, MAKELPARAM(metrics.tmHeight, 0));
    }
}

void Win32ListBoxPeer::applyItems(int item) {
    const int shown = shownCount();
    if (item >= 0 && item < shown && item < list_.ListCount()) {
        const std::wstring text = wide(list_.List(item));
        SendMessageW(hwnd(), LB_DELETESTRING, static_cast<WPARAM>(item), 0);
        SendMessageW(hwnd(), LB_INSERTSTRING, static_cast<WPARAM>(item),
                     reinterpret_cast<LPARAM>(text.c_str()));
    } else if (item >= 0 && item == shown && item == list_.ListCount() - 1) {
        const std::wstring text = wide(list_.List(item));
        SendMessageW(hwnd(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    } else {
        SendMessageW(hwnd(), WM_SETREDRAW, FALSE, 0);
        SendMessageW(hwnd(), LB_RESETCONTENT, 0, 0);
        for (int i = 0; i < list_.ListCount(); ++i) {
            const std::wstring text = wide(list_.List(i));
            SendMessageW(hwnd(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        SendMessageW(hwnd(), WM_SETREDRAW, TRUE, 0);
        InvalidateRect(hwnd(), nullptr, TRUE);
    }
}

void Win32ListBoxPeer::removeItem(int item) {
    if (item >= 0 && item < shownCount()) {
        SendMessageW(hwnd(), LB_DELETESTRING, static_cast<WPARAM>(item), 0);
    } else {
        applyItems(-1);
    }
}

} // namespace lw::win32
