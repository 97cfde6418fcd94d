#pragma once

#include "runtime/forms/Toolkit.h"
#include "runtime/win32/Accessibility.h"
#include "runtime/win32/GdiCache.h"

#include <exception>
#include <functional>
#include <map>
#include <windows.h>

namespace lw::forms {
class Timer;
}

namespace lw::win32 {

// The form model bound to the Windows API. Make one per program, on the thread that runs the
// windows, before any form loads; it outlives them. The program's end is the model's business: the
// message loop in run() goes on until quit(), however many windows are visible.
class Win32Toolkit : public forms::Toolkit {
public:
    Win32Toolkit();
    ~Win32Toolkit() override;
    Win32Toolkit(const Win32Toolkit&) = delete;
    Win32Toolkit& operator=(const Win32Toolkit&) = delete;

    std::unique_ptr<forms::FormPeer> realize(forms::Form& form) override;
    std::unique_ptr<forms::TimerPeer> createTimer(forms::Timer& timer) override;
    void pumpEvents() override;
    // Posts the end of the message loop (status 0).
    void quit() override;
    // The density of the primary screen, which new windows start on.
    int logicalDpi() const override;

    // Runs the message loop until quit(); returns the status it carried.
    int run();

    static int toPixels(int twips, UINT dpi);
    static int toTwips(int pixels, UINT dpi);

    // Runs an event handler of the model. A failure must not unwind through the window procedure
    // (and so through the system's own code): it goes to the failure handler (by default a line on
    // the debugger's output) and the message loop goes on.
    void guarded(const std::function<void()>& handler) const;
    void setFailureHandler(std::function<void(const std::exception&)> handler) {
        failureHandler_ = std::move(handler);
    }

    HINSTANCE instance() const { return instance_; }
    // A window that is never shown: it owns the windows kept out of the taskbar (an owned window
    // keeps its normal caption bar, unlike a tool window) and receives the timers.
    HWND hiddenOwner() const { return hiddenOwner_; }
    GdiCache& gdi() { return gdi_; }
    Accessibility& accessibility() { return accessibility_; }

    // Timers of the model, by id on the hidden window.
    UINT_PTR startTimer(forms::Timer& timer, int intervalMs, UINT_PTR id);
    void stopTimer(UINT_PTR id);

    static constexpr const wchar_t* kFormClass = L"lineWarden.Form";
    static constexpr const wchar_t* kFrameClass = L"lineWarden.Frame";

private:
    static LRESULT CALLBACK ownerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void fireTimer(UINT_PTR id);

    HINSTANCE instance_;
    HWND hiddenOwner_ = nullptr;
    bool comReady_ = false;
    GdiCache gdi_;
    Accessibility accessibility_;
    std::map<UINT_PTR, forms::Timer*> timers_;
    UINT_PTR nextTimerId_ = 1;
    std::function<void(const std::exception&)> failureHandler_;
};

} // namespace lw::win32
