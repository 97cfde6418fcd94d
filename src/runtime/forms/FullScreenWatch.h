#pragma once

#include "runtime/forms/Style.h"

#include <functional>
#include <optional>

namespace lw::forms {

// Tells whether the active window of another program fills a whole screen (a video, a game, a
// presentation), and where. A binding learns it from the desktop's own events where there are
// some, else when poll() is called, which the windows do on their ticks.
class FullScreenWatch {
public:
    virtual ~FullScreenWatch() = default;
    // The screen, in twips, that the active full-screen window covers; nullopt when the active
    // window is not full-screen.
    virtual std::optional<TwipsRect> activeFullScreen() const = 0;
    // Called whenever activeFullScreen() changes; one handler, the last one given.
    virtual void onChange(std::function<void()> handler) = 0;
    // Looks again where nothing announces a change; does nothing where events do.
    virtual void poll() {}
};

} // namespace lw::forms
