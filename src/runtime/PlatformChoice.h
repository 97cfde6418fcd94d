#pragma once

#include <string>

namespace lw {

// What the program reads from its environment to pick Qt's platform plugin.
struct PlatformEnvironment {
    std::string qtQpaPlatform;  // QT_QPA_PLATFORM: the user's own choice, when set
    std::string xdgSessionType; // XDG_SESSION_TYPE
    std::string waylandDisplay; // WAYLAND_DISPLAY
    std::string display;        // DISPLAY: an X server, on Wayland that is XWayland
};

struct PlatformChoice {
    std::string platform; // to set as QT_QPA_PLATFORM; empty leaves Qt's own choice
    // The windows run natively on Wayland, where the compositor, not the program, decides where a
    // window goes and whether it stays on top: say so once.
    bool compositorPlacesWindows = false;
};

// A Wayland session lets no window place itself or stay above the others, and the monitor windows
// rely on both. Through XWayland they can: on Wayland with an X display the program runs on xcb,
// unless the user picked a platform.
PlatformChoice choosePlatform(const PlatformEnvironment& environment);

inline constexpr const char* kCompositorPlacesWindows =
    "lineWarden: running natively on Wayland without XWayland; window positions and "
    "stay-on-top are up to the compositor\n";

} // namespace lw
