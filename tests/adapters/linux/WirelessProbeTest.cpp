/*
 * Tests `WirelessProbe` against a `class-net` directory it builds itself in a fresh temporary
 * directory, where a link counts as wireless when its directory holds a `phy80211` entry. The
 * tests check that answers are cached per index and name pair, that `forgetUnasked` drops only the
 * entries not asked about since the previous call, and that names reaching outside the directory
 * are not looked up.
 */
#include "adapters/linux/WirelessProbe.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>

namespace lw {
namespace {

class WirelessProbeTest : public testing::Test {
protected:
    WirelessProbeTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lw-wl-XXXXXX").string();
        // `mkdtemp` replaces the `XXXXXX` in place, which is why the pattern is passed as a
        // writable `std::string` buffer.
        root_ = mkdtemp(pattern.data());
        classNet_ = root_ / "class-net";
        std::filesystem::create_directory(classNet_);
    }
    // `remove_all` takes the whole temporary tree, including every link directory the test made.
    ~WirelessProbeTest() override { std::filesystem::remove_all(root_); }

    void makeWireless(const std::string& link) {
        std::filesystem::create_directories(classNet_ / link / "phy80211");
    }

    std::filesystem::path root_;
    std::filesystem::path classNet_;
};

TEST_F(WirelessProbeTest, RemembersEachAnswerPerIndexAndName) {
    WirelessProbe probe(classNet_);
    EXPECT_FALSE(probe.isWireless(3, "wlan0"));

    makeWireless("wlan0");
    makeWireless("wlan1");
    // The answer from the call above, made before the directory existed, is still false, which
    // shows that the cached entry is used and sysfs is not read again.
    EXPECT_FALSE(probe.isWireless(3, "wlan0")) << "asked sysfs again for a known link";
    EXPECT_TRUE(probe.isWireless(3, "wlan1")) << "an index that changed names is a new link";
    EXPECT_TRUE(probe.isWireless(4, "wlan0")) << "a name under a new index is a new link";
}

TEST_F(WirelessProbeTest, ForgetsOnlyTheLinksThatWereNotAskedAbout) {
    WirelessProbe probe(classNet_);
    EXPECT_FALSE(probe.isWireless(3, "wlan0"));
    EXPECT_FALSE(probe.isWireless(5, "wlan1"));
    // Both entries were asked for since the probe was made, so both survive this call.
    probe.forgetUnasked(); // both were asked since the start

    makeWireless("wlan0");
    makeWireless("wlan1");
    EXPECT_FALSE(probe.isWireless(3, "wlan0"));
    // Only link 3 was asked for in this round, so link 5's cached false is dropped and its next
    // query reads the directory again.
    probe.forgetUnasked(); // link 5 was not seen in this round

    EXPECT_FALSE(probe.isWireless(3, "wlan0"));
    EXPECT_TRUE(probe.isWireless(5, "wlan1"));
}

TEST_F(WirelessProbeTest, NamesThatLeaveTheDirectoryAreNotLookedUp) {
    // An entry next to the sysfs directory that a name like ".." would reach.
    std::filesystem::create_directories(root_ / "phy80211");
    std::filesystem::create_directories(root_ / "x" / "phy80211");
    std::filesystem::create_directories(classNet_ / "dir");
    WirelessProbe probe(classNet_);

    unsigned index = 1;
    // Each name gets a fresh index so that no cached answer hides a lookup. If these names were
    // joined to `classNet_`, ".." would reach `root_/phy80211` and "../x" would reach
    // `root_/x/phy80211`, and both would answer true.
    for (const char* name : {"..", "../x", "dir/../../x", "", "."}) {
        EXPECT_FALSE(probe.isWireless(index++, name)) << '"' << name << '"';
    }
}

} // namespace
} // namespace lw
