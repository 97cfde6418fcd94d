#include "launcher/frmMenu.h"

#include "fakes/RecordingLauncher.h"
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

const FakeAdaptor kFirst{1, {10, 0, 0, 1}, 100, 100};
const FakeAdaptor kSecond{2, {10, 0, 1, 1}, 100, 100};
const FakeAdaptor kThird{3, {10, 0, 2, 1}, 100, 100};

class frmMenuTest : public ::testing::Test {
protected:
    void start(const std::vector<FakeAdaptor>& adaptors) {
        bed.setAdaptors(adaptors);
        menu->show();
    }

    std::shared_ptr<frmMain> slot(int i) { return bed.context.module.MonitorWindows[i]; }

    std::vector<std::shared_ptr<frmMain>> windows() {
        std::vector<std::shared_ptr<frmMain>> set;
        const auto& slots = bed.context.module.MonitorWindows;
        for (int i = 1; i <= slots.lastSlot(); ++i) {
            if (slots[i]) {
                set.push_back(slots[i]);
            }
        }
        return set;
    }

    // What is left of the windows once the test lets go of them.
    static std::vector<std::weak_ptr<frmMain>>
    watch(const std::vector<std::shared_ptr<frmMain>>& set) {
        return {set.begin(), set.end()};
    }

    static bool allReleased(const std::vector<std::weak_ptr<frmMain>>& watched) {
        for (const auto& w : watched) {
            if (!w.expired()) {
                return false;
            }
        }
        return true;
    }

    std::vector<std::int32_t> numbers() {
        std::vector<std::int32_t> result;
        for (const auto& w : windows()) {
            result.push_back(w->isLoaded() ? w->MyAdaptor() : -1);
        }
        return result;
    }

    MonitorBed bed;
    RecordingLauncher programs;
    std::shared_ptr<frmMenu> menu = std::make_shared<frmMenu>(bed.context, programs);
};

TEST_F(frmMenuTest, StartBuildsOneCascadedWindowPerAdaptor) {
    // The second adapter has no usable address: hidden, yet it keeps its number and place.
    start({kFirst, {2, {127, 0, 0, 1}}, kThird});

    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->Caption(), LINEWARDEN_SITE_HOST);
    const auto& module = bed.context.module;
    EXPECT_EQ(module.MonitorCount, 3);
    ASSERT_EQ(module.MonitorWindows.lastSlot(), 4);
    EXPECT_EQ(slot(4), nullptr);

    struct Expected {
        int top, left;
        bool visible;
    };
    const Expected expected[] = {{1175, 8455, true}, {1275, 8505, false}, {1375, 8555, true}};
    for (int i = 1; i <= 3; ++i) {
        const auto window = slot(i);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isLoaded());
        EXPECT_EQ(window->MyAdaptor(), i);
        EXPECT_EQ(window->Top(), expected[i - 1].top) << i;
        EXPECT_EQ(window->Left(), expected[i - 1].left) << i;
        EXPECT_EQ(window->isVisible(), expected[i - 1].visible) << i;
    }
}

TEST_F(frmMenuTest, ClosingUnloadsEveryWindowHiddenOnesTooAndEndsTheProgram) {
    start({kFirst, {2, {127, 0, 0, 1}}, {3, {0, 0, 0, 0}}});
    const auto set = windows();
    ASSERT_EQ(bed.runtime.loadedForms(), 4);

    menu->closeRequested();
    for (const auto& window : set) {
        EXPECT_FALSE(window->isLoaded());
    }
    EXPECT_TRUE(bed.runtime.ended());
}

// The first window's load fails outright (its message box meets a failure): the launcher still
// starts and the windows after it are still made.
TEST_F(frmMenuTest, FailedLoadDoesNotStopTheWindowsAfterIt) {
    bed.ip.failInterfaceReads(1, IpHelperStatus::NotSupported);
    bed.messages.whileOpen = [this] {
        bed.messages.whileOpen = nullptr;
        throw lw::Failure("the box could not be shown");
    };
    start({kFirst, kSecond, kThird});

    EXPECT_TRUE(menu->isVisible());
    ASSERT_EQ(bed.context.module.MonitorWindows.lastSlot(), 4);
    for (int i = 2; i <= 3; ++i) {
        ASSERT_NE(slot(i), nullptr);
        EXPECT_TRUE(slot(i)->isVisible()) << i;
    }
}

struct EmptyCase {
    const char* name;
    int failedReads;
    std::size_t messages;
    IpHelperStatus status = IpHelperStatus::Failed;

    friend void PrintTo(const EmptyCase& c, std::ostream* out) { *out << c.name; }
};

class NoAdaptorTest : public frmMenuTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(NoAdaptorTest, LauncherStandsAloneAndClosesAtOnce) {
    bed.ip.failAddressReads(GetParam().failedReads, GetParam().status);
    start({});

    EXPECT_EQ(bed.context.module.MonitorCount, 0);
    EXPECT_EQ(bed.context.module.MonitorWindows.lastSlot(), 1);
    EXPECT_EQ(slot(1), nullptr);
    EXPECT_EQ(bed.messages.shown.size(), GetParam().messages);
    EXPECT_EQ(bed.runtime.loadedForms(), 1);
    menu->closeRequested();
    EXPECT_TRUE(bed.runtime.ended());
}

INSTANTIATE_TEST_SUITE_P(Tables, NoAdaptorTest,
                         ::testing::Values(EmptyCase{"NoAdaptor", 0, 0},
                                           EmptyCase{"UnreadableTable", 1000, 1,
                                                     IpHelperStatus::Unavailable},
                                           // Tried again by the next count: no message.
                                           EmptyCase{"FailingReads", 1000, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(frmMenuTest, ReloadMeReplacesTheSetAndNumbersFromOneAgain) {
    start({kFirst, kSecond});
    const auto first = windows();
    menu->ReloadMe();
    const auto second = windows();
    menu->ReloadMe();

    for (const auto& window : first) {
        EXPECT_FALSE(window->isLoaded());
    }
    for (const auto& window : second) {
        EXPECT_FALSE(window->isLoaded());
    }
    EXPECT_EQ(numbers(), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(bed.runtime.loadedForms(), 3);
    EXPECT_TRUE(menu->isLoaded());
}

// A window's adapter error may ask for the rebuild after the user closed the launcher: the set is
// not built again, or windows without a close box would be left with no way to close them.
TEST_F(frmMenuTest, ReloadMeAfterTheLauncherClosedBuildsNothing) {
    start({kFirst, kSecond});
    menu->closeRequested();
    menu->ReloadMe();

    EXPECT_EQ(bed.runtime.loadedForms(), 0);
    EXPECT_TRUE(bed.runtime.ended());
}

// A rise is acted upon on a tick without traffic: the set is rebuilt, the launcher stays and the
// old windows are gone for good.
TEST_F(frmMenuTest, AdaptorRiseRebuildsTheSet) {
    start({kFirst, kSecond});
    auto watched = watch(windows());
    bed.setAdaptors({kFirst, kSecond, kThird});
    slot(1)->tmrCount.fire(); // sees the third adapter
    slot(1)->tmrCount.fire(); // idle: hands the rise over

    EXPECT_EQ(numbers(), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_TRUE(menu->isLoaded());
    EXPECT_EQ(bed.runtime.loadedForms(), 4);
    EXPECT_TRUE(allReleased(watched));
}

// A link replaced by another while the count stays is handed over like a rise, on an idle tick;
// counting alone would leave the new link without a window.
TEST_F(frmMenuTest, ReplacedAdaptorRebuildsTheSetThoughTheCountStays) {
    start({kFirst, kSecond, kThird});
    auto watched = watch(windows());
    bed.setAdaptors({kFirst, kSecond, {4, {10, 0, 3, 1}, 100, 100}});
    slot(1)->tmrCount.fire(); // sees the new set
    slot(1)->tmrCount.fire(); // idle: hands it over

    ASSERT_EQ(numbers(), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(slot(3)->Caption().rfind("10.0.3.1 ", 0), 0U);
    EXPECT_TRUE(menu->isLoaded());
    EXPECT_TRUE(allReleased(watched));
}

// A link that comes below a window's own makes its number mean another link, whose counters must
// not show as this window's traffic: the set is rebuilt on that very tick, traffic or not.
TEST_F(frmMenuTest, WindowWhoseNumberNowMeansAnotherLinkRebuildsAtOnce) {
    start({kFirst, kThird}); // window 2 shows link 3
    auto watched = watch(windows());
    bed.setAdaptors(
        {kFirst, {2, {10, 0, 1, 1}, 9'000'000, 9'000'000}, {3, {10, 0, 2, 1}, 500, 500}});
    slot(2)->tmrCount.fire();

    ASSERT_EQ(numbers(), (std::vector<std::int32_t>{1, 2, 3}));
    for (const auto& window : windows()) {
        EXPECT_EQ(window->List1.ListCount(), 0) << "no sample taken across links";
        EXPECT_EQ(window->TotalSinceClear(), 0);
    }
    EXPECT_TRUE(menu->isLoaded());
    EXPECT_TRUE(allReleased(watched));
}

// A fall is acted upon on a tick with traffic, through a replacement window whose number no
// longer exists.
TEST_F(frmMenuTest, AdaptorFallRebuildsTheSet) {
    start({kFirst, kSecond, kThird});
    auto watched = watch(windows());
    bed.setAdaptors({kFirst, kSecond});
    slot(1)->tmrCount.fire(); // sees two adapters
    bed.setAdaptors({{1, {10, 0, 0, 1}, 500, 100}, kSecond});
    slot(1)->tmrCount.fire();

    EXPECT_EQ(numbers(), (std::vector<std::int32_t>{1, 2}));
    EXPECT_TRUE(menu->isLoaded());
    EXPECT_FALSE(bed.runtime.ended());
    EXPECT_EQ(bed.runtime.loadedForms(), 3);
    EXPECT_TRUE(allReleased(watched));
}

// When the replacement loads, the launcher must stay: unloading it would unload every window and
// end the program.
TEST_F(frmMenuTest, AdaptorFallWithALoadableReplacementKeepsTheLauncher) {
    start({kFirst, kSecond, kThird});
    auto watched = watch(windows());
    bed.setAdaptors({kFirst, kSecond});
    slot(1)->tmrCount.fire();
    bed.context.module.AdaptorCounter = 1; // the replacement takes number 2, which exists
    bed.setAdaptors({{1, {10, 0, 0, 1}, 500, 100}, kSecond});
    std::weak_ptr<frmMain> replacement;
    {
        const auto window = slot(1);
        window->tmrCount.fire();
        replacement = window->Successor();
        ASSERT_FALSE(replacement.expired());
        EXPECT_FALSE(replacement.lock()->isLoaded());
        ASSERT_NE(window->SpareMenu(), nullptr);
        EXPECT_FALSE(window->SpareMenu()->isLoaded());
    }

    EXPECT_TRUE(menu->isLoaded());
    EXPECT_FALSE(bed.runtime.ended());
    EXPECT_EQ(numbers(), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(bed.runtime.loadedForms(), 3);
    EXPECT_TRUE(allReleased(watched));
    EXPECT_TRUE(replacement.expired());
}

// Adapters 2 and 3 vanish while window 2 loads and are back right after. The adapter error asks
// for a rebuild from inside the build: it is not built there, but once the build has returned,
// by the watch.
TEST_F(frmMenuTest, RebuildAskedForWhileBuildingIsLeftToTheWatch) {
    std::weak_ptr<frmMain> failing;
    bool restored = false;
    bed.ip.beforeRead = [&] {
        const auto& slots = bed.context.module.MonitorWindows;
        if (!restored && failing.expired() && slots.hasSlot(2) && slots[2]) {
            failing = slots[2];
            bed.setAdaptors({kFirst});
        } else if (!restored && !failing.expired() && !failing.lock()->isLoaded()) {
            restored = true;
            bed.setAdaptors({kFirst, kSecond, kThird});
        }
    };
    start({kFirst, kSecond, kThird});
    bed.ip.beforeRead = nullptr;
    ASSERT_TRUE(restored);
    const auto first = slot(1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isLoaded()) << "no rebuild inside the build";

    menu->tmrWatch.fire();
    EXPECT_FALSE(first->isLoaded());
    EXPECT_EQ(numbers(), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(bed.context.module.MonitorWindows.lastSlot(), 4);
    EXPECT_EQ(bed.runtime.loadedForms(), 4);
    const auto rebuiltFirst = slot(1);
    menu->tmrWatch.fire(); // asked for once, built once
    EXPECT_EQ(slot(1), rebuiltFirst);
    menu->closeRequested();
    EXPECT_TRUE(bed.runtime.ended());
}

// The address table reads while the interface table keeps failing: each window's load finds no
// reading. Nothing is rebuilt from inside the build, however long the failures last: those
// windows stay unloaded in a complete set, and once the table reads the watch loads them again
// in their slots, leaving the others as they are.
TEST_F(frmMenuTest, InterfaceTableThatKeepsFailingLeavesTheSetForTheWatch) {
    struct Case {
        int failedReads;
        std::vector<bool> loadedAtStart;
    };
    for (const Case& c : {Case{1, {false, true, true}}, Case{100'000, {false, false, false}}}) {
        SCOPED_TRACE(c.failedReads);
        MonitorBed local;
        auto launcher = std::make_shared<frmMenu>(local.context, programs);
        local.setAdaptors({kFirst, kSecond, kThird});
        // The hidden-adapter filter knows the links already, so the first failed read is the
        // first window's.
        local.shown.readAddressTable();
        local.ip.failInterfaceReads(c.failedReads);
        launcher->show();

        EXPECT_TRUE(launcher->isVisible());
        const auto& slots = local.context.module.MonitorWindows;
        ASSERT_EQ(slots.lastSlot(), 4);
        std::vector<bool> loaded;
        for (int i = 1; i <= 3; ++i) {
            loaded.push_back(slots[i] && slots[i]->isLoaded());
        }
        EXPECT_EQ(loaded, c.loadedAtStart);

        const std::vector<std::shared_ptr<frmMain>> atStart{slots[1], slots[2], slots[3]};
        launcher->tmrWatch.fire(); // still failing, or read: the windows load once it reads
        local.ip.failInterfaceReads(0);
        launcher->tmrWatch.fire();
        for (int i = 1; i <= 3; ++i) {
            ASSERT_NE(slots[i], nullptr);
            EXPECT_TRUE(slots[i]->isVisible()) << i;
            EXPECT_EQ(slots[i]->MyAdaptor(), i);
            EXPECT_EQ(slots[i]->Top(), 1175 + 100 * (i - 1));
            EXPECT_EQ(slots[i] == atStart[i - 1], c.loadedAtStart[i - 1]) << "window " << i;
        }
        EXPECT_EQ(local.context.module.AdaptorCounter, 3);
        launcher->tmrWatch.fire();
        EXPECT_EQ(local.runtime.loadedForms(), 4);
        launcher->closeRequested();
        EXPECT_TRUE(local.runtime.ended());
    }
}

TEST_F(frmMenuTest, LauncherDescribesItselfAndLocksItsText) {
    start({});
    EXPECT_EQ(menu->Text1.Text(), " lineWarden scans your connections and displays one of these "
                                  "windows for each active connection\r\n");
    EXPECT_TRUE(menu->Text1.locked());
    EXPECT_EQ(menu->Command1.Caption(),
              "Useful? Click here for additional information and functions!");
}

TEST_F(frmMenuTest, InformationLinkOpensThePage) {
    start({});
    menu->Command1.click();

    EXPECT_EQ(programs.opened,
              std::vector<std::string>{"http://" LINEWARDEN_INFO_HOST
                                       "/line_warden.aspx?refid=" LINEWARDEN_REFERRAL_CODE});
    EXPECT_TRUE(bed.messages.shown.empty());
    EXPECT_EQ(menu->ActiveControl(), &menu->Text1);
}

// A launch that fails at once, and one whose opener gives up after it started, explain the same.
TEST_F(frmMenuTest, InformationLinkExplainsAFailedLaunch) {
    start({});
    menu->Command1.click();
    EXPECT_TRUE(bed.messages.shown.empty());
    programs.failLater("the opener ended with status 3");
    programs.fail = true;
    menu->Command1.click();

    ASSERT_EQ(bed.messages.shown.size(), 2u);
    EXPECT_EQ(bed.messages.shown.front().prompt, bed.messages.shown.back().prompt);
    const auto& box = bed.messages.shown.back();
    EXPECT_EQ(box.prompt, "No web browser could be started.\r\n\r\n"
                          "Please use your browser to visit " LINEWARDEN_SITE_HOST);
    EXPECT_EQ(box.title, "Make sure your visit our web site!");
    EXPECT_EQ(box.style, 0);
    EXPECT_EQ(menu->ActiveControl(), &menu->Text1);
    EXPECT_TRUE(menu->isLoaded());
}

} // namespace
} // namespace lw
