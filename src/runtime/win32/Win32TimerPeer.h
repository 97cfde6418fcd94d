#pragma once

#include "runtime/forms/Timer.h"

#include <windows.h>

namespace lw::win32 {

class Win32Toolkit;

// A SetTimer timer on the toolkit's hidden window, firing the model's timer.
class Win32TimerPeer : public forms::TimerPeer {
public:
    Win32TimerPeer(Win32Toolkit& toolkit, forms::Timer& timer);
    ~Win32TimerPeer() override;

    void start(int intervalMs) override;
    void stop() override;
    bool running() const { return id_ != 0; }

private:
    Win32Toolkit& toolkit_;
    forms::Timer& timer_;
    UINT_PTR id_ = 0;
};

} // namespace lw::win32
