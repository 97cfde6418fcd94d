#include "runtime/win32/controls/Win32ListBoxPeer.h"

#include "runtime/forms/Form.h"
#include "runtime/win32/FormWindow.h"
#include "runtime/win32/Win32Toolkit.h"
#include "runtime/win32/WinText.h"

#include <algorithm>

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

namespace {

int lineHeight(HWND hwnd, HFONT font) {
    const HDC dc = GetDC(hwnd);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return metrics.tmHeight;
}

} // namespace

void Win32ListBoxPeer::applyAppearance() {
    // A row is one line of the font. The list was laid out for a number of rows at 96 DPI and
    // grows with the density; a font whose line grows faster (small sizes round up) would push
    // the last row out of view, so a row is never taller than the 96 DPI line scaled.
    int height = lineHeight(hwnd(), font());
    const UINT dpi = window().dpi();
    if (dpi > 96) {
        const forms::Font& model = list_.hasOwnFont() ? list_.font() : list_.form().font();
        const FontHandle base = window().toolkit().gdi().font(model, 96);
        height = std::min(height, static_cast<int>(lineHeight(hwnd(), base.get()) * dpi / 96));
    }
    // Set after the font, which resets it.
    if (height > 0) {
        SendMessageW(hwnd(), LB_SETITEMHEIGHT, 0, MAKELPARAM(height, 0));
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
