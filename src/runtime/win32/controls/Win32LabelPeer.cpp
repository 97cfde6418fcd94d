/*
 * Maps a model label to a STATIC that reports clicks as STN_CLICKED and shows "&" as typed. colour
 * sets the label's text colour on a transparent background and hands back the brush of whatever
 * lies behind it. applyAppearance swaps only the alignment bits of the window style.
 */
#include "runtime/win32/controls/Win32LabelPeer.h"

#include "runtime/win32/FormWindow.h"
#include "runtime/win32/WinText.h"

namespace lw::win32 {

namespace {

// Left, and any value not named here, gives SS_LEFT.
DWORD alignmentStyle(forms::Alignment alignment) {
    switch (alignment) {
    case forms::Alignment::Right:
        return SS_RIGHT;
    case forms::Alignment::Center:
        return SS_CENTER;
    case forms::Alignment::Left:
        break;
    }
    return SS_LEFT;
}

} // namespace

Win32LabelPeer::Win32LabelPeer(FormWindow& window, forms::Label& label)
    : Win32ControlPeer(window, label, makeWindow(window, L"STATIC", SS_NOTIFY | SS_NOPREFIX)),
      label_(label) {}

void Win32LabelPeer::command(WORD code) {
    // A double click's second press is STN_DBLCLK, no click of its own.
    if (code == STN_CLICKED) {
        window().raiseClick(label_);
    }
}

HBRUSH Win32LabelPeer::colour(HDC dc) {
    SetTextColor(dc, colourRef(label_.ForeColor()));
    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, window().colourBehind(label_));
    return window().brushBehind(label_);
}

void Win32LabelPeer::applyText() {
    SetWindowTextW(hwnd(), wide(label_.Caption()).c_str());
}

void Win32LabelPeer::applyAppearance() {
    const LONG_PTR style = GetWindowLongPtrW(hwnd(), GWL_STYLE);
    // Only the bits under SS_TYPEMASK are replaced. For example, Center swaps SS_LEFT for
    // SS_CENTER while SS_NOTIFY and SS_NOPREFIX stay.
    const LONG_PTR aligned =
        (style & ~static_cast<LONG_PTR>(SS_TYPEMASK)) | alignmentStyle(label_.alignment());
    // The style is written only when the alignment actually changes.
    if (aligned != style) {
        SetWindowLongPtrW(hwnd(), GWL_STYLE, aligned);
    }
}

} // namespace lw::win32
