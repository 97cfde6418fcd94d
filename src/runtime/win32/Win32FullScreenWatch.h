#pragma once

#include "runtime/forms/FullScreenWatch.h"

#include <functional>
#include <optional>

namespace lw::win32 {

// Full-screen programs on Windows, looked at on the windows' ticks (Windows announces no change):
// the foreground window of another program that covers its whole monitor, or the shell's own
// word that a full-screen Direct3D program or a presentation runs.
class Win32FullScreenWatch : public forms::FullScreenWatch {
public:
    std::optional<forms::TwipsRect> activeFullScreen() const override { return fullScreen_; }
    void onChange(std::function<void()> handler) override { handler_ = std::move(handler); }
    void poll() override;

private:
    std::optional<forms::TwipsRect> fullScreen_;
    std::function<void()> handler_;
};

} // namespace lw::win32
