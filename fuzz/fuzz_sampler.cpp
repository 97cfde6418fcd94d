// The launcher and its set of monitor windows, headless, fed arbitrary counters, adapters that
// come and go, adapters the user hides and shows again through the menus, failing reads and clock
// jumps while the windows tick; every rebuild hands the staying adapters' figures over. A monitor
// window may leave only through a rebuild of the set; no window shows a negative figure unless its
// adapter's counter went down; and once the adapters stay as they are, every adapter with a usable
// address has a window within 8 ticks, whatever the traffic. Every total label reads as a total and
// an increase set apart by spaces, and no idle time is negative. Long runs of failed interface-table
// reads while the address table reads must not nest rebuilds in loads.
#include "FuzzInput.h"
#include "RealisticSettings.h"
#include "fakes/RecordingLauncher.h"
#include "launcher/frmMenu.h"
#include "monitor/MonitorBed.h"
#include "monitor/frmMain.h"
#include "runtime/ValueFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using lw::fuzzing::FuzzInput;
using lw::testing::FakeAdaptor;
using lw::testing::MonitorBed;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

// Counts the rebuilds of the set, the one sanctioned way for a monitor window to go.
class CountingMenu : public lw::frmMenu {
public:
    using frmMenu::frmMenu;
    void ReloadMe() override {
        ++rebuilds;
        frmMenu::ReloadMe();
    }
    int rebuilds = 0;
};

// Below 2^58 bytes (years at 10 Gbit/s) no sum the window keeps can leave 64 bits; past that a
// sample may truly overflow, and a failed sample takes its window away by design. Those inputs
// still run, for the sanitizers, without the invariant.
constexpr std::uint64_t kPlausibleCounter = std::uint64_t{1} << 58;

struct Sequence {
    MonitorBed bed;
    lw::RecordingLauncher programs;
    std::shared_ptr<CountingMenu> menu = std::make_shared<CountingMenu>(bed.context, programs);
    std::map<std::uint32_t, FakeAdaptor> adaptors; // by interface index
    bool plausible = true;
    // Links whose counters went down at some time (a reset, or the index taken by a new link):
    // their windows may rightly show negative increases.
    std::set<std::uint32_t> wentDown;
    std::set<std::uint32_t> seenIndices;

    void publish() {
        std::vector<FakeAdaptor> rows;
        for (const auto& [index, adaptor] : adaptors) {
            rows.push_back(adaptor);
        }
        bed.setAdaptors(rows);
    }

    std::uint64_t counter(FuzzInput& input, std::uint64_t now) {
        const auto kind = input.take<std::uint8_t>();
        std::uint64_t next = now;
        if (kind < 200) {
            next = now + input.take<std::uint32_t>(); // up to 4 GB a tick: faster than any link
        } else if (kind < 230) {
            next = input.take<std::uint16_t>(); // the adapter was reset
        } else {
            next = input.take<std::uint64_t>();
        }
        if (next >= kPlausibleCounter) {
            plausible = false;
        }
        return next;
    }

    std::array<std::uint8_t, 4> address(FuzzInput& input) {
        const auto kind = input.take<std::uint8_t>() % 8;
        if (kind == 0) {
            return {127, 0, 0, 1};
        }
        if (kind == 1) {
            return {0, 0, 0, 0};
        }
        return {input.take<std::uint8_t>(), input.take<std::uint8_t>(), input.take<std::uint8_t>(),
                input.take<std::uint8_t>()};
    }

    std::vector<std::shared_ptr<lw::frmMain>> set() const {
        std::vector<std::shared_ptr<lw::frmMain>> windows;
        const auto& slots = bed.context.module.MonitorWindows;
        for (int i = 1; i <= slots.lastSlot(); ++i) {
            if (slots[i] && slots[i]->isLoaded()) {
                windows.push_back(slots[i]);
            }
        }
        return windows;
    }

    // What a window shows of its adapter's traffic, none of which may be negative.
    static std::vector<std::string> figures(const lw::frmMain& window) {
        std::vector<std::string> shown{window.lblBytesReceived.Caption(),
                                       window.lblBytesSends.Caption(), window.Label1.Caption(),
                                       window.Label2.Caption()};
        for (int i = 0; i < window.List1.ListCount(); ++i) {
            shown.push_back(window.List1.List(i));
        }
        return shown;
    }

    // A total and its increase never run together: the total, then at least the gap's spaces,
    // then the increase, in at least the field's width. The total is read from the caption, not
    // from the tag: a window that took over its adapter's figures in a rebuild shows the total at
    // its load while its tag holds the previous window's last sample.
    void checkFiguresReadable() const {
        const auto& numbers = bed.context.numbers;
        const auto gap = static_cast<std::size_t>(lw::totalIncreaseGap(numbers));
        for (const auto& window : set()) {
            for (const lw::forms::Label* label :
                 {&window->lblBytesReceived, &window->lblBytesSends}) {
                if (label->Tag().empty()) {
                    continue;
                }
                const std::string& caption = label->Caption();
                const std::size_t split = caption.find(std::string(gap, ' '));
                if (split == std::string::npos) {
                    fail("a total and its increase are not set apart");
                }
                const std::string total = caption.substr(0, split);
                if (!total.empty()) {
                    static_cast<void>(lw::parseInt64(total, numbers)); // throws if unreadable
                }
                const std::string rest = caption.substr(total.size());
                const std::size_t spaces = rest.find_first_not_of(' ');
                const std::string increase =
                    spaces == std::string::npos ? std::string() : rest.substr(spaces);
                const std::size_t padding = spaces == std::string::npos ? rest.size() : spaces;
                if (padding < gap || padding + lw::characterCount(increase) <
                                         static_cast<std::size_t>(lw::kIncreaseField)) {
                    fail("a total and its increase are not set apart");
                }
                if (!increase.empty()) {
                    static_cast<void>(lw::parseInt64(increase, numbers)); // throws if unreadable
                    if (increase.find(' ') != std::string::npos) {
                        fail("an increase holds a space");
                    }
                }
            }
            for (int i = 0; i < window->List2.ListCount(); ++i) {
                if (window->List2.List(i).find('-') != std::string::npos) {
                    fail("negative idle seconds");
                }
            }
        }
    }

    void checkNothingNegative() const {
        for (const auto& window : set()) {
            const lw::clsIPStatistics* statistics = window->Test1();
            if (!window->isVisible() || statistics == nullptr ||
                wentDown.contains(statistics->InterfaceIndex())) {
                continue;
            }
            for (const std::string& text : figures(*window)) {
                if (text.find('-') != std::string::npos) {
                    fail("a window shows a negative figure for counters that only grew");
                }
            }
        }
    }

    // The adapters stay and the tables read; traffic goes on everywhere for 8 ticks. Every adapter
    // with a usable address then has a visible window.
    void checkSetFollowsTheAdaptors() {
        // Failing reads are the tables changing too: they stop here as well.
        bed.ip.failInterfaceReads(0);
        bed.ip.failAddressReads(0);
        for (int tick = 0; tick < 8; ++tick) {
            for (auto& [index, adaptor] : adaptors) {
                adaptor.received += 1000;
                adaptor.sent += 10;
                if (adaptor.received < 1000 || adaptor.sent < 10) {
                    wentDown.insert(index); // wrapped past 2^64
                }
            }
            publish();
            bed.clock.advance(1);
            tickAll();
        }
        // Past 16 adapters the address table is cut short; which links get counted is then not
        // ours to predict.
        if (!plausible || adaptors.size() > lw::clsAdaptors::kMaxAdaptors) {
            return;
        }
        std::set<std::uint32_t> usable;
        for (const auto& [index, adaptor] : adaptors) {
            const auto& a = adaptor.address;
            const std::string text = std::to_string(a[0]) + "." + std::to_string(a[1]) + "." +
                                     std::to_string(a[2]) + "." + std::to_string(a[3]);
            // A hidden adapter rightly has no window.
            if (lw::frmMain::showsAddress(text) &&
                !bed.context.memory.isHidden("name-eth" + std::to_string(index))) {
                usable.insert(index);
            }
        }
        std::set<std::uint32_t> shown;
        for (const auto& window : set()) {
            if (window->isVisible() && window->Test1() != nullptr) {
                shown.insert(window->Test1()->InterfaceIndex());
            }
        }
        // A window may stay for a link whose address became unusable after the window loaded; it is
        // decided at load whether a window shows.
        if (!std::ranges::includes(shown, usable)) {
            fail("adapters with a usable address are left without a window");
        }
    }

    // Chooses an item of a menu as the user would; in a submenu, the entry at `entry`.
    static void choose(lw::forms::ContextMenu& menu, const std::string& caption,
                       std::uint8_t entry) {
        if (!menu.aboutToShow()) {
            return;
        }
        const auto& items = menu.items();
        for (std::size_t k = 0; k < items.size(); ++k) {
            if (items[k].caption != caption) {
                continue;
            }
            if (items[k].submenu.empty()) {
                menu.choose({static_cast<int>(k)});
            } else {
                menu.choose(
                    {static_cast<int>(k), entry % static_cast<int>(items[k].submenu.size())});
            }
            return;
        }
    }

    void tickAll() {
        for (const auto& window : set()) {
            if (!window->isLoaded()) {
                continue; // a rebuild during an earlier tick of this round took it
            }
            const int rebuildsBefore = menu->rebuilds;
            window->tmrCount.fire();
            if (plausible && !window->isLoaded() && menu->rebuilds == rebuildsBefore) {
                fail("a monitor window unloaded without a rebuild of the set");
            }
            if (!menu->isLoaded()) {
                fail("the launcher unloaded");
            }
        }
        menu->tmrWatch.fire();
        checkNothingNegative();
        checkFiguresReadable();
    }

    void step(FuzzInput& input) {
        switch (input.take<std::uint8_t>() % 8) {
        case 0:
        case 1: { // traffic on one adapter
            if (adaptors.empty()) {
                break;
            }
            auto it = adaptors.begin();
            std::advance(it, input.take<std::uint8_t>() % adaptors.size());
            const FakeAdaptor before = it->second;
            it->second.received = counter(input, it->second.received);
            it->second.sent = counter(input, it->second.sent);
            if (it->second.received < before.received || it->second.sent < before.sent) {
                wentDown.insert(it->first);
            }
            publish();
            break;
        }
        case 2: { // an adapter comes
            if (adaptors.size() < 20) {
                const std::uint32_t index = 1 + input.take<std::uint8_t>() % 32;
                if (seenIndices.contains(index)) {
                    wentDown.insert(index); // a new link with an old index starts from 0
                }
                seenIndices.insert(index);
                adaptors[index] = FakeAdaptor{index, address(input), 0, 0};
                publish();
            }
            break;
        }
        case 3: // an adapter goes
            if (!adaptors.empty()) {
                auto it = adaptors.begin();
                std::advance(it, input.take<std::uint8_t>() % adaptors.size());
                adaptors.erase(it);
                publish();
            }
            break;
        case 4: { // the clock jumps: sleep, a time zone, a correction backwards
            const auto kind = input.take<std::uint8_t>();
            if (kind < 128) {
                bed.clock.advance(input.take<std::int16_t>());
            } else {
                const auto at = input.take<std::uint32_t>() % 86400;
                bed.clock.set({static_cast<int>(at / 3600), static_cast<int>(at / 60 % 60),
                               static_cast<int>(at % 60)});
            }
            break;
        }
        case 5: { // the platform's tables cannot be read for a while
            const auto run = input.take<std::uint8_t>();
            // Now and then for good: thousands of failed interface-table reads while the
            // address table reads, each rebuild's loads meeting them.
            bed.ip.failInterfaceReads(run >= 240 ? 20'000 : run % 4);
            bed.ip.failAddressReads(input.take<std::uint8_t>() % 4);
            break;
        }
        case 6: { // the user clears a window, switches its display, or uses a menu
            const auto windows = set();
            if (!windows.empty()) {
                const auto& window = windows[input.take<std::uint8_t>() % windows.size()];
                switch (input.take<std::uint8_t>() % 4) {
                case 0:
                    window->Command2_Click();
                    break;
                case 1:
                    window->SetDisplay("");
                    break;
                case 2:
                    choose(window->mnuContext, "Hide this adapter", 0);
                    break;
                default:
                    choose(menu->mnuContext, "Show hidden adapters", input.take<std::uint8_t>());
                    break;
                }
            }
            break;
        }
        default:
            bed.clock.advance(1);
            tickAll();
            break;
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    Sequence sequence;
    const auto& settings = lw::fuzzing::kRealisticSettings;
    sequence.bed.context.numbers = settings[input.take<std::uint8_t>() % settings.size()];
    const auto first = input.take<std::uint8_t>() % 6;
    for (std::uint8_t i = 0; i < first; ++i) {
        const std::uint32_t index = i + 1;
        sequence.adaptors[index] = FakeAdaptor{index, sequence.address(input), 0, 0};
        sequence.seenIndices.insert(index);
    }
    sequence.publish();
    sequence.menu->show();
    for (int steps = 0; steps < 400 && !input.empty(); ++steps) {
        sequence.step(input);
    }
    sequence.checkSetFollowsTheAdaptors();
    sequence.menu->unload();
    if (!sequence.set().empty()) {
        fail("a monitor window outlived its launcher");
    }
    return 0;
}
