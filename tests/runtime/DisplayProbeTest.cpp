/*
 * Checks, for each set of four environment variables, which Qt platform plugins candidatePlatforms
 * lists and whether displayAvailable finds a display for any of them. Rows give the variables in
 * the order noted beside DisplayCase.
 */
#include "runtime/DisplayProbe.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace lw {
namespace {

struct DisplayCase {
    const char* name;
    DisplayEnvironment environment; // QT_QPA_PLATFORM, XDG_SESSION_TYPE, WAYLAND_DISPLAY, DISPLAY
    std::vector<std::string> platforms;
    bool available;
};

class DisplayProbeTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayProbeTest, ListsTheCandidatesAndFindsTheirDisplay) {
    const DisplayCase& c = GetParam();
    EXPECT_EQ(candidatePlatforms(c.environment), c.platforms);
    EXPECT_EQ(displayAvailable(c.environment), c.available);
}

// A QT_QPA_PLATFORM list is split on ';', with empty entries dropped and anything after ':' cut
// off. offscreen needs no display. With no platform named, xcb is always listed, after wayland in
// a wayland session, and a wayland session with neither WAYLAND_DISPLAY nor DISPLAY has no
// display.
INSTANTIATE_TEST_SUITE_P(
    Environments, DisplayProbeTest,
    ::testing::Values(
        DisplayCase{"Nothing", {"", "", "", ""}, {"xcb"}, false},
        DisplayCase{"X11", {"", "x11", "", ":0"}, {"xcb"}, true},
        DisplayCase{"WaylandSession", {"", "wayland", "wayland-0", ""}, {"wayland", "xcb"}, true},
        DisplayCase{
            "WaylandSessionWithoutSocket", {"", "wayland", "", ""}, {"wayland", "xcb"}, false},
        DisplayCase{"OffscreenNeedsNone", {"offscreen", "", "", ""}, {"offscreen"}, true},
        DisplayCase{"ListWithOptions",
                    {"wayland-egl:foo=1;;xcb:bar", "", "", ":1"},
                    {"wayland-egl", "xcb"},
                    true},
        DisplayCase{
            "ListWithoutAnyDisplay", {"xcb;wayland", "", "", ""}, {"xcb", "wayland"}, false}),
    [](const ::testing::TestParamInfo<DisplayCase>& info) { return info.param.name; });

} // namespace
} // namespace lw
