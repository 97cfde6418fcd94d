#include "runtime/PlatformChoice.h"

namespace lw {

PlatformChoice choosePlatform(const PlatformEnvironment& environment) {
    if (!environment.qtQpaPlatform.empty()) {
        return {"", environment.qtQpaPlatform.starts_with("wayland")};
    }
    // A desktop session names its type; without one, a Wayland socket alone tells.
    const bool wayland =
        environment.xdgSessionType == "wayland" ||
        (environment.xdgSessionType.empty() && !environment.waylandDisplay.empty());
    if (!wayland) {
        return {};
    }
    if (!environment.display.empty()) {
        return {"xcb", false};
    }
    return {"", true};
}

} // namespace lw
