/*
 * Maps a model command button to an owner-drawn BUTTON. BN_CLICKED raises the model's click, and
 * the caption is copied as UTF-16. drawItem paints the face, the raised or sunken edge, the
 * caption and the focus rectangle itself.
 */
#include "runtime/win32/controls/Win32ButtonPeer.h"

#include "runtime/win32/FormWindow.h"
#include "runtime/win32/WinText.h"

namespace lw::win32 {

Win32ButtonPeer::Win32ButtonPeer(FormWindow& window, forms::CommandButton& button)
    : Win32ControlPeer(window, button, makeWindow(window, L"BUTTON", BS_OWNERDRAW | WS_TABSTOP)),
      button_(button) {}

void Win32ButtonPeer::command(WORD code) {
    if (code == BN_CLICKED) {
        window().raiseClick(button_);
    }
}

void Win32ButtonPeer::applyText() {
    SetWindowTextW(hwnd(), wide(button_.Caption()).c_str());
}

bool Win32ButtonPeer::drawItem(const DRAWITEMSTRUCT& item) {
    const HDC dc = item.hDC;
    RECT face = item.rcItem;
    // ODS_SELECTED is set while the button is held down: the edge sinks and the caption shifts one
    // pixel right and down.
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    FillRect(dc, &face, backBrush());
    DrawEdge(dc, &face, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);

    const std::wstring caption = wide(button_.Caption());
    // The previous font is selected back before returning, so the system's DC is left as it was
    // handed over.
    const HGDIOBJ oldFont = SelectObject(dc, font());
    SetBkMode(dc, TRANSPARENT);
    // A disabled button uses the system's grey text colour instead of the model's ForeColor.
    SetTextColor(dc, (item.itemState & ODS_DISABLED) != 0 ? GetSysColor(COLOR_GRAYTEXT)
                                                          : colourRef(button_.ForeColor()));
    RECT text = face;
    if (pressed) {
        OffsetRect(&text, 1, 1);
    }
    // "&" marks the access key, as on every button.
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, oldFont);
    if ((item.itemState & ODS_FOCUS) != 0) {
        RECT focus = face;
        // The focus rectangle sits two pixels inside the face after the edge: a 71x19 face gives
        // 67x15.
        InflateRect(&focus, -2, -2);
        DrawFocusRect(dc, &focus);
    }
    return true;
}

} // namespace lw::win32
