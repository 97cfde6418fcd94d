#pragma once

#include "runtime/forms/Control.h"
#include "runtime/win32/GdiCache.h"

#include <memory>
#include <windows.h>

namespace lw::win32 {

class FormWindow;

// The window of one control. Each control kind has a peer class of its own (controls/), made by
// create(); this base does what every kind shares: geometry, font, tooltip, focus, visibility and
// accessibility. The control's window is a child of the form's and is destroyed with it.
class Win32ControlPeer : public forms::ControlPeer {
public:
    // The one place that maps a control kind to its peer class.
    static std::unique_ptr<Win32ControlPeer> create(FormWindow& window, forms::Control& control);

    void changed(Change what, int item) override;
    // Re-reads everything from the control.
    void applyAll();
    // The form let go: the control may be gone, only the window stays until it is destroyed.
    void disarm() { armed_ = false; }
    bool armed() const { return armed_; }
    HWND hwnd() const { return hwnd_; }
    forms::Control& control() const { return control_; }
    // The font the control's text is drawn in.
    HFONT font() const { return font_.get(); }

    // Where the window goes among its siblings: frames lowest, labels above them, and the other
    // controls on top.
    virtual void stack();
    // A notification from the control (WM_COMMAND's code).
    virtual void command(WORD code) { (void)code; }
    // WM_CTLCOLOR*: prepares the DC and returns the background brush.
    virtual HBRUSH colour(HDC dc);
    // WM_DRAWITEM for an owner-drawn control; false when the kind draws none.
    virtual bool drawItem(const DRAWITEMSTRUCT& item) {
        (void)item;
        return false;
    }
    // A message to a window class of the program's own (frames); false leaves it to the default.
    virtual bool message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        (void)message, (void)wParam, (void)lParam, (void)result;
        return false;
    }
    // WM_CONTEXTMENU at a point of the screen (-1, -1 from the keyboard); true when the control
    // answered it. Nothing of the form's window may be touched after a true answer.
    virtual bool contextMenu(int x, int y) {
        (void)x, (void)y;
        return false;
    }
    // The control's own background colour, as a brush.
    HBRUSH backBrush() const { return back_.get(); }

protected:
    Win32ControlPeer(FormWindow& window, forms::Control& control, HWND hwnd);
    // A child window of the form for a control; ids count from 1 in the order controls are made.
    static HWND makeWindow(FormWindow& window, const wchar_t* windowClass, DWORD style,
                           DWORD exStyle = 0);
    FormWindow& window() const { return window_; }

    // The kind's own parts.
    virtual void applyText() {}
    // After the font and colours are set.
    virtual void applyAppearance() {}
    virtual void applyItems(int item) { (void)item; }
    virtual void removeItem(int item) { (void)item; }

private:
    void applyGeometry();
    void applyStyle();
    void applyToolTip();
    void applyAccessibility();

    FormWindow& window_;
    forms::Control& control_;
    HWND hwnd_;
    bool armed_ = true;
    FontHandle font_;
    BrushHandle back_;
};

} // namespace lw::win32
