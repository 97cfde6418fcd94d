// The set of monitor windows following the adapters in everyday use: late addresses, busy links,
// links that go while traffic flows, and links that come while the set is being built.
#include "fakes/RecordingLauncher.h"
#include "launcher/frmMenu.h"
#include "monitor/MonitorBed.h"
#include "monitor/frmMain.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace lw {
namespace {

using testing::FakeAdaptor;
using testing::MonitorBed;

FakeAdaptor link(std::uint32_t index, std::uint64_t bytes = 100) {
    return {index, {10, 0, static_cast<std::uint8_t>(index), 1}, bytes, bytes};
}

FakeAdaptor withoutUsableAddress(std::uint32_t index) {
    return {index, {0, 0, 0, 0}, 100, 100};
}

// The launcher and its set on fake tables, headless; one per case.
class Desk {
public:
    void start(const std::vector<FakeAdaptor>& adaptors) {
        bed.setAdaptors(adaptors);
        menu->show();
    }

    std::vector<std::shared_ptr<frmMain>> loadedWindows() const {
        std::vector<std::shared_ptr<frmMain>> loaded;
        const auto& slots = bed.context.module.MonitorWindows;
        for (int i = 1; i <= slots.lastSlot(); ++i) {
            if (slots[i] && slots[i]->isLoaded()) {
                loaded.push_back(slots[i]);
            }
        }
        return loaded;
    }

    int shownWindows() const {
        int shown = 0;
        for (const auto& window : loadedWindows()) {
            shown += window->isVisible() ? 1 : 0;
        }
        return shown;
    }

    // One second: the clock moves on, then every sampling window ticks and the launcher watches.
    void second() {
        bed.clock.advance(1);
        for (const auto& window : loadedWindows()) {
            if (window->isLoaded() && window->tmrCount.Enabled()) {
                window->tmrCount.fire();
            }
        }
        menu->tmrWatch.fire();
    }

    // Every text a window shows, as a screen reader would read it.
    static std::vector<std::string> texts(const frmMain& window) {
        std::vector<std::string> shown{window.Caption(), window.lblBytesReceived.Caption(),
                                       window.lblBytesSends.Caption(), window.Label1.Caption(),
                                       window.Label2.Caption()};
        for (int i = 0; i < window.List1.ListCount(); ++i) {
            shown.push_back(window.List1.List(i));
        }
        return shown;
    }

    MonitorBed bed;
    RecordingLauncher programs;
    std::shared_ptr<frmMenu> menu = std::make_shared<frmMenu>(bed.context, programs);
};

class FollowAdaptorsTest : public ::testing::Test {
protected:
    // Desks outlive nothing of each other: each case gets a fresh one.
    static std::unique_ptr<Desk> desk() { return std::make_unique<Desk>(); }
};

// The launcher watches: a late address gets its window, and a window the user closed stays closed
// until the adapters change.
TEST_F(FollowAdaptorsTest, LauncherWatchesWhileNoWindowSamples) {
    struct Case {
        const char* name;
        std::vector<FakeAdaptor> atStart;
        bool closeShown;
        std::vector<FakeAdaptor> later;
        int shownAfter;
    };
    const Case cases[] = {
        {"address comes after the start", {}, false, {link(2)}, 1},
        {"a link without a usable address gains one",
         {withoutUsableAddress(2)},
         false,
         {link(2)},
         1},
        {"the only window was closed; nothing changes", {link(2)}, true, {link(2)}, 0},
        {"the only window was closed; a link comes", {link(2)}, true, {link(2), link(3)}, 2},
        // Only the watch can see this: the count and the links stay as they were.
        {"a second link gains a usable address",
         {link(2), withoutUsableAddress(3)},
         false,
         {link(2), link(3)},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto d = desk();
        d->start(c.atStart);
        if (c.closeShown) {
            for (const auto& window : d->loadedWindows()) {
                window->closeRequested();
            }
        }
        d->second();
        d->bed.setAdaptors(c.later);
        for (int s = 0; s < 3; ++s) {
            d->second();
        }
        EXPECT_EQ(d->shownWindows(), c.shownAfter);
        EXPECT_TRUE(d->menu->isLoaded());
        d->menu->unload();
    }
}

// While a window samples, changes are its to hand over: the launcher's watch stays quiet.
TEST_F(FollowAdaptorsTest, WatchIsQuietWhileAWindowSamples) {
    const auto d = desk();
    d->start({link(2)});
    const auto first = d->loadedWindows();
    d->bed.setAdaptors({link(2), link(3)});
    d->menu->tmrWatch.fire();
    EXPECT_EQ(d->loadedWindows(), first);
}

// A new link gets its window within a few seconds however busy the shown one is: the busy window
// sees it on five ticks and hands it over on the sixth. A shorter burst is waited out.
TEST_F(FollowAdaptorsTest, RiseIsHandedOverAfterFiveBusyTicksAtMost) {
    struct Case {
        int busySeconds;
        int shownAfter;
    };
    for (const Case c : {Case{5, 1}, Case{6, 2}}) {
        SCOPED_TRACE(c.busySeconds);
        const auto d = desk();
        d->start({link(2)});
        std::uint64_t bytes = 100;
        for (int s = 0; s < c.busySeconds; ++s) {
            bytes += 25'000;
            d->bed.setAdaptors({link(2, bytes), link(3)});
            d->second();
        }
        EXPECT_EQ(d->shownWindows(), c.shownAfter);
    }
}

// A link that goes while traffic flows: its window rebuilds the set before it writes anything, so
// no figure is ever read from a record that is not there.
TEST_F(FollowAdaptorsTest, VanishingLinkShowsNoFigureFromAMissingRecord) {
    struct Case {
        const char* name;
        bool addressStays; // gone from the interface table only, between the two reads
    };
    for (const Case c :
         {Case{"highest link deleted", false}, Case{"link gone between reads", true}}) {
        SCOPED_TRACE(c.name);
        const auto d = desk();
        d->start({link(2), link(3), link(4, 48'000'000)});
        d->bed.setAdaptors({link(2, 200), link(3, 200), link(4, 54'000'000)});
        d->second();
        if (c.addressStays) {
            d->bed.setAdaptors({link(2, 300), link(3, 300), link(4, 60'000'000)});
            d->bed.ip.setInterfaces(
                {fakes::ethernetRow(2, 300, 300), fakes::ethernetRow(3, 300, 300)});
        } else {
            d->bed.setAdaptors({link(2, 300), link(3, 300)});
        }
        for (int s = 0; s < 3; ++s) {
            d->second();
            for (const auto& window : d->loadedWindows()) {
                for (const std::string& text : Desk::texts(*window)) {
                    EXPECT_EQ(text.find('-'), std::string::npos) << text;
                }
            }
        }
        EXPECT_EQ(d->shownWindows(), 2);
    }
}

// A link that comes while the set is being built is a rise: the windows compare with the count
// the set was built for, not with the one their own load found.
TEST_F(FollowAdaptorsTest, LinkComingDuringTheBuildGetsAWindow) {
    const auto d = desk();
    bool added = false;
    d->bed.ip.beforeRead = [&] {
        const auto& slots = d->bed.context.module.MonitorWindows;
        if (!added && slots.hasSlot(2) && slots[2]) {
            added = true;
            d->bed.setAdaptors({link(2), link(3), link(4)});
        }
    };
    d->start({link(2), link(3)});
    d->bed.ip.beforeRead = nullptr;
    ASSERT_TRUE(added);
    EXPECT_EQ(d->bed.context.module.MonitorCount, 2);

    for (int s = 0; s < 3; ++s) {
        // Only the window whose own load already saw the new link ticks.
        d->bed.clock.advance(1);
        if (const auto window = d->bed.context.module.MonitorWindows[2]; window->isLoaded()) {
            window->tmrCount.fire();
        }
    }
    EXPECT_EQ(d->shownWindows(), 3);
}

// A link whose address is listed while the interface table does not have it yet (it came between
// a window's two reads) gets a window without a record, which shows nothing. Once the link is in
// both tables it must get its window, although neither its count nor its address changes; while
// it is not, the set is left alone rather than rebuilt every second.
TEST_F(FollowAdaptorsTest, LinkMissingFromTheInterfaceTableAtTheBuildGetsAWindowLater) {
    for (const bool linkListedLater : {true, false}) {
        SCOPED_TRACE(linkListedLater ? "listed later" : "never listed");
        const auto d = desk();
        d->start({link(2)});
        d->bed.setAdaptors({link(2), link(3)});
        d->bed.ip.setInterfaces({fakes::ethernetRow(2, 100, 100)});
        d->menu->ReloadMe();
        ASSERT_EQ(d->shownWindows(), 1);
        const auto built = d->loadedWindows();

        if (linkListedLater) {
            d->bed.setAdaptors({link(2), link(3)});
        }
        for (int s = 0; s < 3; ++s) {
            d->second();
        }
        if (linkListedLater) {
            EXPECT_EQ(d->shownWindows(), 2);
        } else {
            EXPECT_EQ(d->loadedWindows(), built);
        }
    }
}

} // namespace
} // namespace lw
