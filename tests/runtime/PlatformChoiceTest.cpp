/*
 * Checks choosePlatform on a table of session environments. For each row it compares the platform
 * the program forces and whether it reports that the compositor places the windows. An empty
 * expected platform means none is forced.
 */
#include "runtime/PlatformChoice.h"

#include <gtest/gtest.h>

namespace lw {
namespace {

// One row: environment gives the four variables in the order noted above the table, and expected
// holds both the platform and the placement flag.
struct PlatformCase {
    const char* name;
    PlatformEnvironment environment;
    PlatformChoice expected;
};

class PlatformChoiceTest : public ::testing::TestWithParam<PlatformCase> {};

TEST_P(PlatformChoiceTest, PicksThePlatformAndSaysWhenTheCompositorPlacesWindows) {
    const PlatformCase& c = GetParam();
    // The rows show xcb forced only when a wayland session or socket comes with an X display as
    // well. The compositor places windows when wayland has no X display beside it, or when the
    // user named wayland in a wayland session. A platform the user names is never overridden.
    const PlatformChoice choice = choosePlatform(c.environment);
    EXPECT_EQ(choice.platform, c.expected.platform);
    EXPECT_EQ(choice.compositorPlacesWindows, c.expected.compositorPlacesWindows);
}

// Fields: QT_QPA_PLATFORM, XDG_SESSION_TYPE, WAYLAND_DISPLAY, DISPLAY.
INSTANTIATE_TEST_SUITE_P(
    Environments, PlatformChoiceTest,
    ::testing::Values(
        PlatformCase{"X11Session", {"", "x11", "", ":0"}, {"", false}},
        PlatformCase{"WaylandWithXWayland", {"", "wayland", "wayland-0", ":0"}, {"xcb", false}},
        PlatformCase{"WaylandWithoutXWayland", {"", "wayland", "wayland-0", ""}, {"", true}},
        PlatformCase{
            "WaylandSocketWithoutSessionType", {"", "", "wayland-0", ":1"}, {"xcb", false}},
        PlatformCase{"TtySessionWithAForwardedDisplay", {"", "tty", "", ":10"}, {"", false}},
        PlatformCase{
            "UserChoseWaylandOnWayland", {"wayland", "wayland", "wayland-0", ":0"}, {"", true}},
        PlatformCase{"UserChoseXcbOnWayland", {"xcb", "wayland", "wayland-0", ":0"}, {"", false}},
        PlatformCase{"UserChoseOffscreen", {"offscreen", "wayland", "wayland-0", ""}, {"", false}},
        PlatformCase{"NoSessionAtAll", {"", "", "", ""}, {"", false}}),
    [](const ::testing::TestParamInfo<PlatformCase>& info) { return info.param.name; });

} // namespace
} // namespace lw
