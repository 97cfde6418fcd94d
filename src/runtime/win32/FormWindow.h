#pragma once

#include "runtime/win32/GdiCache.h"
#include "runtime/win32/Win32ControlPeer.h"

#include <memory>
#include <string>
#include <vector>
#include <windows.h>

namespace lw::forms {
class Control;
class Form;
} // namespace lw::forms

namespace lw::win32 {

class Win32Toolkit;

// The native window of a loaded form and the peers of its controls. It raises the form's events
// (activation, the user closing it, clicks, the window moving) until the form lets go of it; from
// then on it is hidden and only waits to be destroyed. The window owns this object: it is made by
// create() and deleted when its window is destroyed, never while one of its own handlers runs.
class FormWindow {
public:
    static FormWindow& create(Win32Toolkit& toolkit, forms::Form& form);
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    // The form lets go: no more events, the window hides now and is destroyed later.
    void release();
    // Destroys the window at once; only for windows that never ran a handler (the picture's
    // sample).
    void destroyNow();
    bool armed() const { return form_ != nullptr; }

    HWND hwnd() const { return hwnd_; }
    UINT dpi() const { return dpi_; }
    Win32Toolkit& toolkit() const { return toolkit_; }
    int toPixels(int twips) const;

    void applyCaption();
    void applyGeometry();
    void applyAppearance();
    void setVisible(bool visible);
    void keepOnTop();
    // The form's stayOnTop setting and its opacity, as they are now.
    void applyStacking();
    void applyOpacity();

    Win32ControlPeer* peerOf(HWND control) const;
    Win32ControlPeer* peerOf(const forms::Control& control) const;
    // Where a control's window goes: its frame's window, or the form's.
    HWND parentFor(const forms::Control& control) const;
    // The background a control lies on: its frame's colour, or the form's.
    HBRUSH brushBehind(const forms::Control& control) const;
    COLORREF colourBehind(const forms::Control& control) const;

    UINT_PTR nextControlId() { return nextControlId_++; }
    void setToolTip(HWND control, const std::wstring& text);
    // Raises a control's click; nothing of this object is touched after the handler.
    void raiseClick(forms::Control& control);
    // Tells the form the window's real outer geometry and client size when they differ from what
    // it holds.
    void reportGeometry();

    // Window procedures of the form and frame classes.
    static LRESULT CALLBACK formProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK frameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    FormWindow(Win32Toolkit& toolkit, forms::Form& form);
    ~FormWindow();
    void open(forms::Form& form);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Moves the window's outer edge there (pixels) and gives its client area the model's size.
    void place(int left, int top);
    void paintBackground(HDC dc) const;
    bool activatesOnShow() const;
    static FormWindow* of(HWND hwnd);
    friend struct std::default_delete<FormWindow>;

    Win32Toolkit& toolkit_;
    forms::Form* form_;
    HWND hwnd_ = nullptr;
    HWND toolTip_ = nullptr;
    UINT dpi_ = 96;
    DWORD style_ = 0;
    DWORD exStyle_ = 0;
    bool showWithoutActivating_ = false;
    bool shownBefore_ = false;
    bool placing_ = false; // inside applyGeometry()
    bool destroyPending_ = false;
    bool owned_ = false; // by its window, once open() succeeded
    // Handlers of this window on the stack: the window is not destroyed under them.
    int busy_ = 0;
    UINT_PTR nextControlId_ = 1;
    BrushHandle background_;
    FontHandle font_;
    std::shared_ptr<std::remove_pointer_t<HBITMAP>> picture_;
    SIZE pictureSize_{};
    std::vector<std::unique_ptr<Win32ControlPeer>> controls_;
};

} // namespace lw::win32
