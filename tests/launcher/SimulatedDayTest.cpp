// A whole day of the launcher and a full set of monitor windows, one tick a second, on adapters
// running at 10 Gbit/s whose counters reset now and then and which come and go every few minutes.
// The day crosses midnight, the computer sleeps an hour across it, and later the clock is set back
// an hour: none of it may disturb the history.
#include "fakes/RecordingLauncher.h"
#include "launcher/frmMenu.h"
#include "monitor/MonitorBed.h"
#include "monitor/frmMain.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace lw {
namespace {

using testing::FakeAdaptor;
using testing::MonitorBed;

constexpr int kDay = 24 * 60 * 60;
constexpr std::uint64_t kLineRate = 10'000'000'000 / 8; // bytes a second at 10 Gbit/s
constexpr std::size_t kMostAdaptors = 16;
// The day starts at 10:00. The sleep starts at 23:30 and ends past midnight; the clock is set
// back at 03:00.
constexpr int kSleepAt = 13 * 3600 + 1800;
constexpr int kSleep = 3600;
constexpr int kSetBackAt = 17 * 3600;

// The launcher, telling the test when the set is rebuilt; the outermost rebuild is the one whose
// result stands.
class CountingMenu : public frmMenu {
public:
    using frmMenu::frmMenu;
    void ReloadMe() override {
        ++depth_;
        frmMenu::ReloadMe();
        --depth_;
        ++rebuilds;
        if (depth_ == 0 && afterRebuild) {
            afterRebuild();
        }
    }
    int rebuilds = 0;
    std::function<void()> afterRebuild;

private:
    int depth_ = 0;
};

struct Link {
    FakeAdaptor adaptor;
    bool usable = true;
    int busyFor = 0; // ticks of traffic left; then it idles for a few
    int idleFor = 0;
};

class SimulatedDayTest : public ::testing::Test {
protected:
    void SetUp() override {
        bed.clock.set({10, 0, 0});
        links[1] = {{1, {127, 0, 0, 1}}, false};
        for (std::uint32_t index = 2; index <= kMostAdaptors; ++index) {
            addLink(index);
        }
        publish();
        menu->afterRebuild = [this] { checkSetMatchesAdaptors(); };
    }

    void addLink(std::uint32_t index) {
        Link link;
        link.adaptor = {index, {10, static_cast<std::uint8_t>(index), 0, 1}};
        // Now and then an adapter comes without a usable address: loaded, never shown.
        if (random() % 10 == 0) {
            link.adaptor.address = {0, 0, 0, 0};
            link.usable = false;
        }
        links[index] = link;
    }

    void publish() {
        std::vector<FakeAdaptor> rows;
        for (const auto& [index, link] : links) {
            rows.push_back(link.adaptor);
        }
        // The platform lists addresses in ascending order.
        std::ranges::sort(rows, {}, [](const FakeAdaptor& a) { return a.address; });
        bed.setAdaptors(rows);
    }

    std::vector<std::shared_ptr<frmMain>> set() const {
        std::vector<std::shared_ptr<frmMain>> windows;
        const auto& slots = bed.context.module.MonitorWindows;
        for (int i = 1; i <= slots.lastSlot(); ++i) {
            if (slots[i] && slots[i]->isLoaded()) {
                windows.push_back(slots[i]);
            }
        }
        return windows;
    }

    void checkSetMatchesAdaptors() {
        std::multiset<std::string> shown;
        for (const auto& window : set()) {
            remember(window);
            if (window->isVisible()) {
                shown.insert(window->Caption().substr(0, window->Caption().find(' ')));
            }
        }
        std::multiset<std::string> usable;
        for (const auto& [index, link] : links) {
            if (link.usable) {
                const auto& a = link.adaptor.address;
                usable.insert(std::to_string(a[0]) + "." + std::to_string(a[1]) + "." +
                              std::to_string(a[2]) + "." + std::to_string(a[3]));
            }
        }
        ++checkedRebuilds;
        EXPECT_EQ(set().size(), links.size()) << "after rebuild " << menu->rebuilds;
        EXPECT_EQ(shown, usable) << "after rebuild " << menu->rebuilds;
    }

    // Ticks come a second apart, so idle seconds are 1 to 4 or none; the first sample after the
    // sleep starts the history again.
    static void checkHistoryTimes(const frmMain& window, bool firstSampleAfterSleep, int tick) {
        for (int i = 0; i < window.List2.ListCount(); ++i) {
            const std::string& idle = window.List2.List(i);
            EXPECT_TRUE(idle.empty() || (idle.size() == 1 && idle[0] >= '1' && idle[0] <= '4'))
                << "idle seconds \"" << idle << "\" at tick " << tick;
        }
        if (firstSampleAfterSleep) {
            EXPECT_EQ(window.List1.ListCount(), 1) << "history kept across the sleep";
        }
    }

    // Every window the test ever saw, to count the ones still alive.
    void remember(const std::shared_ptr<frmMain>& window) {
        if (!window) {
            return;
        }
        seen.push_back(window);
        seen.push_back(window->Successor());
    }

    int liveWindows() {
        std::erase_if(seen, [](const std::weak_ptr<frmMain>& w) { return w.expired(); });
        std::set<frmMain*> live;
        for (const auto& w : seen) {
            live.insert(w.lock().get());
        }
        return static_cast<int>(live.size());
    }

    // A few minutes pass between changes; one or two adapters come or go at a time.
    void changeAdaptors() {
        const bool full = links.size() >= kMostAdaptors;
        const bool few = links.size() <= kMostAdaptors - 3;
        const int howMany = 1 + static_cast<int>(random() % 2);
        const bool remove = full || (!few && random() % 2 == 0);
        for (int k = 0; k < howMany; ++k) {
            if (remove && links.size() > 2) {
                auto it =
                    std::next(links.begin(), 1 + static_cast<long>(random() % (links.size() - 1)));
                links.erase(it);
            } else if (!remove && links.size() < kMostAdaptors) {
                std::uint32_t index = 2;
                while (links.contains(index)) {
                    index = 2 + static_cast<std::uint32_t>(random() % 40);
                }
                addLink(index);
            }
        }
    }

    void traffic() {
        for (auto& [index, link] : links) {
            if (!link.usable) {
                continue;
            }
            if (link.busyFor == 0 && link.idleFor == 0) {
                link.busyFor = 20 + static_cast<int>(random() % 200);
                link.idleFor = 1 + static_cast<int>(random() % 15);
            }
            if (link.busyFor > 0) {
                --link.busyFor;
                const std::uint64_t second = kLineRate - random() % (kLineRate / 10);
                link.adaptor.received += second / 4 * 3;
                link.adaptor.sent += second / 4;
            } else {
                --link.idleFor;
            }
            if (random() % 20000 == 0) {
                link.adaptor.received = 0; // the driver was reloaded
                link.adaptor.sent = 0;
            }
        }
    }

    MonitorBed bed;
    RecordingLauncher programs;
    std::shared_ptr<CountingMenu> menu = std::make_shared<CountingMenu>(bed.context, programs);
    std::map<std::uint32_t, Link> links;
    std::minstd_rand random{20260501};
    std::vector<std::weak_ptr<frmMain>> seen;
    int checkedRebuilds = 0;
};

TEST_F(SimulatedDayTest, SixteenWindowsAtTenGigabitsKeepUpWithTheAdaptersAllDay) {
    menu->show();
    for (const auto& window : set()) {
        remember(window);
    }

    int nextChange = 180;
    int liveAfterFirstRebuild = -1;
    std::size_t adaptorsAfterFirstRebuild = 0;
    int finalChange = -1;
    for (int tick = 1; tick <= kDay; ++tick) {
        if (tick == nextChange) {
            changeAdaptors();
            nextChange += 120 + static_cast<int>(random() % 300);
            // The last change of the day brings the count back to what the first rebuild saw,
            // so that the set and everything it holds ends as large as it was then.
            if (nextChange >= kDay - 1200 && finalChange < 0) {
                finalChange = nextChange;
            }
        }
        if (tick == finalChange) {
            while (links.size() > adaptorsAfterFirstRebuild) {
                links.erase(std::prev(links.end()));
            }
            for (std::uint32_t index = 2; links.size() < adaptorsAfterFirstRebuild; ++index) {
                if (!links.contains(index)) {
                    addLink(index);
                }
            }
            nextChange = kDay + 1;
        }
        if (tick == kSleepAt) {
            // No ticks and no traffic while it sleeps; the elapsed clock counts the hour.
            bed.clock.advance(kSleep);
        }
        if (tick == kSetBackAt) {
            bed.clock.step(-3600);
        }
        traffic();
        publish();
        bed.clock.advance(1);

        for (const auto& window : set()) {
            if (!window->isLoaded()) {
                continue; // an earlier window's tick rebuilt the set
            }
            const int rebuildsBefore = menu->rebuilds;
            const std::string captionBefore = window->Caption();
            window->tmrCount.fire();
            if (window->isLoaded()) {
                checkHistoryTimes(*window, tick == kSleepAt && window->Caption() != captionBefore,
                                  tick);
            }
            remember(window);
            ASSERT_TRUE(window->isLoaded() || menu->rebuilds != rebuildsBefore)
                << "a window unloaded without a rebuild, tick " << tick << ", caption "
                << window->Caption();
        }
        ASSERT_TRUE(menu->isLoaded()) << "tick " << tick;
        if (liveAfterFirstRebuild < 0 && menu->rebuilds > 0) {
            liveAfterFirstRebuild = liveWindows();
            adaptorsAfterFirstRebuild = links.size();
        }
        if (::testing::Test::HasFailure()) {
            return;
        }
    }

    EXPECT_GT(checkedRebuilds, 100);
    // Every change was taken up: the set shows the adapters as they stand at the end of the day.
    checkSetMatchesAdaptors();
    EXPECT_EQ(liveWindows(), liveAfterFirstRebuild);
    EXPECT_EQ(bed.runtime.loadedForms(), static_cast<int>(links.size()) + 1);

    menu->unload();
    EXPECT_TRUE(bed.runtime.ended());
    EXPECT_EQ(bed.runtime.loadedForms(), 0);
}

} // namespace
} // namespace lw
