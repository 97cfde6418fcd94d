#pragma once

#include <string>
#include <vector>

namespace lw {

// What the program reads from its environment to tell whether a window can be shown at all.
struct DisplayEnvironment {
    std::string qtQpaPlatform;  // QT_QPA_PLATFORM
    std::string xdgSessionType; // XDG_SESSION_TYPE
    std::string waylandDisplay; // WAYLAND_DISPLAY
    std::string display;        // DISPLAY
};

// The platforms Qt will try, in its order: QT_QPA_PLATFORM's list (without each entry's options),
// else the desktop session's.
std::vector<std::string> candidatePlatforms(const DisplayEnvironment& environment);

// Whether one of the candidate platforms can find the display it needs; the ones that draw into
// memory or onto the framebuffer need none. Asked before Qt starts, because a display that is
// missing ends Qt's start in an abort.
bool displayAvailable(const DisplayEnvironment& environment);

inline constexpr const char* kNoDisplay =
    "lineWarden needs a graphical desktop: no display was found\n";

} // namespace lw
