#include "runtime/win32/controls/Win32TextBoxPeer.h"

#include "runtime/win32/FormWindow.h"
#include "runtime/win32/WinText.h"

#include <string>

namespace lw::win32 {

namespace {

DWORD styleFor(const forms::TextBox& box) {
    DWORD style = WS_TABSTOP | ES_AUTOHSCROLL;
    if (box.multiLine()) {
        style = WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL;
    }
    if (box.locked()) {
        style |= ES_READONLY;
    }
    return style;
}

} // namespace

Win32TextBoxPeer::Win32TextBoxPeer(FormWindow& window, forms::TextBox& box)
    : Win32ControlPeer(
          window, box,
          makeWindow(window, L"EDIT", styleFor(box), box.bordered() ? WS_EX_CLIENTEDGE : 0)),
      box_(box) {}

std::wstring Win32TextBoxPeer::shownText() const {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd())) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(hwnd(), text.data(), static_cast<int>(text.size()))));
    return text;
}

void Win32TextBoxPeer::command(WORD code) {
    // What the user typed becomes the control's text; the program's own writes come back here
    // unchanged and stop.
    if (code == EN_CHANGE) {
        const std::string typed = narrow(shownText());
        if (typed != box_.Text()) {
            box_.setText(typed);
        }
    }
}

void Win32TextBoxPeer::applyText() {
    const std::wstring text = wide(box_.Text());
    if (shownText() != text) {
        SetWindowTextW(hwnd(), text.c_str());
    }
}

void Win32TextBoxPeer::applyAppearance() {
    SendMessageW(hwnd(), EM_SETREADONLY, box_.locked() ? TRUE : FALSE, 0);
    // No inner margins beyond the one pixel the text was laid out with.
    SendMessageW(hwnd(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(1, 1));
}

} // namespace lw::win32
