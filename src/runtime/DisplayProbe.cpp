/*
 * Decides, before Qt starts, whether any platform Qt would try can reach a display.
 * candidatePlatforms lists the platform names, taken from QT_QPA_PLATFORM or else from the session
 * type. displayAvailable checks each name in turn against DISPLAY or WAYLAND_DISPLAY.
 */
#include "runtime/DisplayProbe.h"

#include <string_view>

namespace lw {

std::vector<std::string> candidatePlatforms(const DisplayEnvironment& environment) {
    std::vector<std::string> names;
    if (environment.qtQpaPlatform.empty()) {
        if (environment.xdgSessionType == "wayland") {
            names.emplace_back("wayland");
        }
        names.emplace_back("xcb");
        return names;
    }
    std::string_view rest = environment.qtQpaPlatform;
    while (!rest.empty()) {
        const auto end = rest.find(';');
        std::string_view entry = rest.substr(0, end);
        // Example: "wayland:foo;;xcb" gives "wayland" and "xcb". The empty entry between the two
        // semicolons is skipped.
        entry = entry.substr(0, entry.find(':')); // drop the platform's options
        if (!entry.empty()) {
            names.emplace_back(entry);
        }
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return names;
}

bool displayAvailable(const DisplayEnvironment& environment) {
    for (const std::string& platform : candidatePlatforms(environment)) {
        if (platform == "xcb") {
            if (!environment.display.empty()) {
                return true;
            }
        } else if (platform.starts_with("wayland")) {
            if (!environment.waylandDisplay.empty()) {
                return true;
            }
        } else {
            // Any other platform name counts as available at once, even if an earlier candidate
            // had no display.
            return true;
        }
    }
    return false;
}

} // namespace lw
