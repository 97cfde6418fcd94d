/*
 * Makes the peer for each control kind and does the part every kind shares. create picks the
 * subclass from the control's kind. Each subclass hands a window from makeWindow to the protected
 * constructor, which throws if the window is null. changed routes each model notification to one
 * apply step, and applyAll runs all of them in a fixed order; both do nothing once the peer is
 * disarmed. applyStyle takes the font and brush from the toolkit's gdi cache at the window's
 * density, and colour returns that brush for WM_CTLCOLOR messages.
 */
#include "runtime/win32/Win32ControlPeer.h"

#include "runtime/forms/ContextMenu.h"
#include "runtime/forms/Form.h"
#include "runtime/win32/FormWindow.h"
#include "runtime/win32/Win32Toolkit.h"
#include "runtime/win32/WinText.h"
#include "runtime/win32/controls/Win32ButtonPeer.h"
#include "runtime/win32/controls/Win32FramePeer.h"
#include "runtime/win32/controls/Win32LabelPeer.h"
#include "runtime/win32/controls/Win32ListBoxPeer.h"
#include "runtime/win32/controls/Win32MenuPeer.h"
#include "runtime/win32/controls/Win32TextBoxPeer.h"

#include <stdexcept>

namespace lw::win32 {

std::unique_ptr<Win32ControlPeer> Win32ControlPeer::create(FormWindow& window,
                                                           forms::Control& control) {
    using Kind = forms::Control::Kind;
    switch (control.kind()) {
    case Kind::Label:
        return std::make_unique<Win32LabelPeer>(window, static_cast<forms::Label&>(control));
    case Kind::Frame:
        return std::make_unique<Win32FramePeer>(window, static_cast<forms::Frame&>(control));
    case Kind::CommandButton:
        return std::make_unique<Win32ButtonPeer>(window,
                                                 static_cast<forms::CommandButton&>(control));
    case Kind::TextBox:
        return std::make_unique<Win32TextBoxPeer>(window, static_cast<forms::TextBox&>(control));
    case Kind::ListBox:
        return std::make_unique<Win32ListBoxPeer>(window, static_cast<forms::ListBox&>(control));
    case Kind::ContextMenu:
        return std::make_unique<Win32MenuPeer>(window, static_cast<forms::ContextMenu&>(control));
    }
    // Reached only when the kind matches none of the cases above.
    throw std::logic_error("no window for control " + control.name());
}

Win32ControlPeer::Win32ControlPeer(FormWindow& window, forms::Control& control, HWND hwnd)
    : window_(window), control_(control), hwnd_(hwnd) {
    if (hwnd_ == nullptr) {
        throw std::runtime_error("cannot create the window of control " + control.name());
    }
}

HWND Win32ControlPeer::makeWindow(FormWindow& window, const wchar_t* windowClass, DWORD style,
                                  DWORD exStyle) {
    // The window starts at zero size until applyGeometry places it. WS_CLIPSIBLINGS keeps
    // overlapping siblings from painting over each other, and the control id travels in the HMENU
    // argument, as child windows take it.
    return CreateWindowExW(exStyle, windowClass, L"", WS_CHILD | WS_CLIPSIBLINGS | style, 0, 0, 0,
                           0, window.hwnd(), reinterpret_cast<HMENU>(window.nextControlId()),
                           window.toolkit().instance(), nullptr);
}

void Win32ControlPeer::stack() {
    // Changes only the window's place in the z-order; the order in which peers call this decides
    // the final stacking.
    SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

HBRUSH Win32ControlPeer::colour(HDC dc) {
    SetTextColor(dc, colourRef(control_.ForeColor()));
    SetBkColor(dc, colourRef(control_.BackColor()));
    // back_ owns the brush, which stays valid until the next applyStyle replaces it.
    return back_.get();
}

void Win32ControlPeer::changed(Change what, int item) {
    // After disarm the control may no longer exist, so nothing reads from it.
    if (!armed_) {
        return;
    }
    switch (what) {
    case Change::Geometry:
        applyGeometry();
        break;
    case Change::Text:
        applyText();
        break;
    case Change::ToolTip:
        applyToolTip();
        break;
    case Change::Appearance:
        applyStyle();
        break;
    case Change::Items:
        applyItems(item);
        break;
    case Change::ItemRemoved:
        removeItem(item);
        break;
    case Change::Focus:
        SetFocus(hwnd_);
        break;
    case Change::Visible:
        // SW_SHOWNA shows the window without activating it, so focus does not move.
        ShowWindow(hwnd_, control_.Visible() ? SW_SHOWNA : SW_HIDE);
        break;
    case Change::Accessibility:
        applyAccessibility();
        break;
    }
}

void Win32ControlPeer::applyAll() {
    if (!armed_) {
        return;
    }
    // Style comes before text and items so they appear in the current font. Visibility comes last,
    // so the window is shown only once it is set up.
    applyGeometry();
    applyStyle();
    applyText();
    // Called with -1 rather than the index of one item.
    applyItems(-1);
    applyToolTip();
    applyAccessibility();
    ShowWindow(hwnd_, control_.Visible() ? SW_SHOWNA : SW_HIDE);
}

void Win32ControlPeer::applyGeometry() {
    const forms::TwipsRect& g = control_.geometry();
    // Converts twips to pixels at the form window's density; TRUE repaints at once.
    MoveWindow(hwnd_, window_.toPixels(g.left), window_.toPixels(g.top), window_.toPixels(g.width),
               window_.toPixels(g.height), TRUE);
}

void Win32ControlPeer::applyStyle() {
    // A control without its own font uses the form's font.
    const forms::Font& font = control_.hasOwnFont() ? control_.font() : control_.form().font();
    // The new font and brush are in place before the old ones may go.
    FontHandle previousFont = std::move(font_);
    font_ = window_.toolkit().gdi().font(font, window_.dpi());
    back_ = window_.toolkit().gdi().brush(colourRef(control_.BackColor()));
    // FALSE skips an immediate redraw; the InvalidateRect below repaints once, after
    // applyAppearance has run.
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    applyAppearance();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void Win32ControlPeer::applyToolTip() {
    window_.setToolTip(hwnd_, wide(control_.ToolTipText()));
}

void Win32ControlPeer::applyAccessibility() {
    // An explicit name replaces a label's text for screen readers, and its value with it: set
    // one only where the model asks for it. Where the service is missing or unimplemented the
    // standard controls still say their text.
    window_.toolkit().accessibility().annotate(hwnd_, control_.accessibleName(),
                                               control_.accessibleDescription());
}

} // namespace lw::win32
