// What a set of monitor windows keeps across rebuilds and restarts: hidden adapters, places and
// modes per adapter, and the figures of adapters that stay.
#include "adapters/ShownAdaptors.h"
#include "fakes/FakeSettings.h"
#include "fakes/RecordingLauncher.h"
#include "launcher/frmMenu.h"
#include "monitor/MonitorBed.h"
#include "monitor/Placement.h"
#include "monitor/frmMain.h"
#include "runtime/XdgAutostart.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace lw {
namespace {

using forms::TwipsRect;
using testing::FakeAdaptor;

FakeAdaptor link(std::uint32_t index, std::uint64_t bytes = 100) {
    return {index, {10, 0, static_cast<std::uint8_t>(index), 1}, bytes, bytes};
}

// Screen areas chosen by the test. available() returns a copy of areas on each call, so a test may
// change areas at any point before a Session reads them. Each Session keeps a pointer to this
// object, so it must outlive every Session that uses it.
class FixedScreens : public forms::ScreenAreas {
public:
    std::vector<TwipsRect> available() const override { return areas; }
    std::vector<TwipsRect> areas;
};

// One run of the program on fake tables, a store and screens that outlive it.
class Session {
public:
    // Memory and preferences share one store. That is how a later Session in the same test reads
    // what an earlier one wrote, which the restart tests depend on.
    Session(FakeSettings& store, const FixedScreens& screens) {
        context.memory.useStore(store);
        context.preferences.useStore(store);
        context.screens = &screens;
    }
    // Unloading the launcher ends the run at scope exit, before the next Session in the same test
    // starts on the same store.
    ~Session() { menu->unload(); }

    // The tables are published before the launcher is shown, so the first set of windows is built
    // from these adapters.
    void start(const std::vector<FakeAdaptor>& adaptors) {
        setAdaptors(adaptors);
        menu->show();
    }
    void setAdaptors(const std::vector<FakeAdaptor>& adaptors) {
        current = adaptors;
        std::vector<IfRow> links;
        std::vector<IpAddrRow> addresses;
        for (const auto& a : adaptors) {
            links.push_back(fakes::ethernetRow(a.ifIndex, a.received, a.sent));
            addresses.push_back(fakes::addressRow(
                a.ifIndex, fakes::ipv4(a.address[0], a.address[1], a.address[2], a.address[3]),
                fakes::ipv4(255, 255, 255, 0)));
        }
        ip.setInterfaces(std::move(links));
        ip.setAddresses(std::move(addresses));
    }
    // Traffic on one link.
    void traffic(std::uint32_t ifIndex, std::uint64_t bytes) {
        // Only the received counter grows; sent stays as it was. The whole table is then published
        // again, as one sample of the platform would be.
        for (auto& a : current) {
            if (a.ifIndex == ifIndex) {
                a.received += bytes;
            }
        }
        setAdaptors(current);
    }
    // Each simulated second advances the clock, fires the count timer of every visible window, and
    // then fires the launcher's watch timer. The window list is a snapshot, so a window that an
    // earlier tick unloaded is skipped by the isLoaded check.
    void seconds(int count) {
        for (int s = 0; s < count; ++s) {
            clock.advance(1);
            for (const auto& window : shown()) {
                if (window->isLoaded() && window->tmrCount.Enabled()) {
                    window->tmrCount.fire();
                }
            }
            menu->tmrWatch.fire();
        }
    }
    std::vector<std::shared_ptr<frmMain>> shown() const {
        std::vector<std::shared_ptr<frmMain>> windows;
        const auto& slots = context.module.MonitorWindows;
        // Window slots are numbered from 1 through lastSlot. Empty, unloaded and hidden slots are
        // left out, so a hidden adapter never appears here.
        for (int i = 1; i <= slots.lastSlot(); ++i) {
            if (slots[i] && slots[i]->isLoaded() && slots[i]->isVisible()) {
                windows.push_back(slots[i]);
            }
        }
        return windows;
    }
    std::shared_ptr<frmMain> windowOf(const std::string& name) const {
        for (const auto& window : shown()) {
            // Windows are matched on the same "name-" identity that the hidden-adapter memory
            // stores. The result is nullptr when the adapter is hidden or absent.
            if (window->identity() == "name-" + name) {
                return window;
            }
        }
        return nullptr;
    }
    static const forms::MenuItem* item(forms::ContextMenu& menu, const std::string& caption) {
        // Each lookup opens the menu first, so captions, check marks and enabled states are
        // freshly built. The returned pointer refers to the item as the list stood at that
        // opening.
        EXPECT_TRUE(menu.aboutToShow());
        for (const auto& item : menu.items()) {
            if (item.caption == caption) {
                return &item;
            }
        }
        return nullptr;
    }
    static void choose(forms::ContextMenu& menu, const std::string& caption) {
        // On a missing caption the ASSERT returns from choose before the search, so the loop below
        // never runs past the end. The one-element path picks a top-level item; {top, sub} would
        // pick a submenu entry.
        ASSERT_NE(item(menu, caption), nullptr) << caption;
        int at = 0;
        while (menu.items()[static_cast<std::size_t>(at)].caption != caption) {
            ++at;
        }
        menu.choose({at});
    }

    std::vector<FakeAdaptor> current;
    testing::HookedIpHelper ip;
    ShownAdaptors shownTables{
        ip, [this](const std::string& id) { return context.memory.isHidden(id); }};
    RecordingMessageBox messages;
    FakeClock clock{TimeOfDay{10, 0, 0}};
    forms::FormRuntime runtime{nullptr};
    // Members are built in declaration order. runtime, shownTables, messages and clock must all
    // come before context, and menu must come last because it needs context and programs.
    MonitorContext context{runtime, shownTables, messages, clock, NumberSettings{}};
    RecordingLauncher programs;
    std::shared_ptr<frmMenu> menu = std::make_shared<frmMenu>(context, programs);
};

bool overlap(const TwipsRect& a, const TwipsRect& b) {
    // The comparisons are strict, so windows that only touch do not count as covering. For
    // example, a at left 0 with width 100 and b at left 100 give 100 < 100, which is false.
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

bool within(const TwipsRect& window, const TwipsRect& area) {
    // Edges are inclusive, so a window flush with the screen's right edge counts as within.
    return window.left >= area.left && window.top >= area.top &&
           window.left + window.width <= area.left + area.width &&
           window.top + window.height <= area.top + area.height;
}

class KeepingTest : public ::testing::Test {
protected:
    FakeSettings store;
    // At 15 twips a pixel, 28800 x 16200 twips is the stated size.
    KeepingTest() { screens.areas = {{0, 0, 28800, 16200}}; } // 1920 x 1080 pixels
    FixedScreens screens;
};

TEST_F(KeepingTest, ARebuildHandsTheFiguresOfStayingAdaptorsOverAndNewOnesStartEmpty) {
    Session run(store, screens);
    run.start({link(1), link(2)});
    for (int s = 0; s < 3; ++s) {
        run.traffic(1, 1000);
        run.seconds(1);
    }
    const auto before = run.windowOf("eth1");
    ASSERT_NE(before, nullptr);
    const std::int64_t total = before->TotalSinceClear();
    ASSERT_GT(total, 0);
    // A single SetDisplay("") from the start-up mode gives the full window, as the later height
    // check confirms.
    before->SetDisplay(""); // full
    before->placeAt(3000, 2000);
    const int history = before->List1.ListCount();

    // A link comes (a VPN connecting), then one goes while traffic flows.
    run.setAdaptors({run.current[0], run.current[1], link(3)});
    // Several seconds of window and watch ticks give the launcher time to notice the new link and
    // rebuild the set.
    run.seconds(8);
    auto after = run.windowOf("eth1");
    ASSERT_NE(after, nullptr);
    // A different object proves the set was rebuilt. The checks that follow show that history,
    // total, place and mode were handed over to it.
    ASSERT_NE(after, before) << "the set was not rebuilt";
    EXPECT_GE(after->TotalSinceClear(), total);
    EXPECT_EQ(after->List1.ListCount(), history);
    EXPECT_EQ(after->Left(), 3000);
    EXPECT_EQ(after->Height(), frmMain::kFullHeight);
    const auto fresh = run.windowOf("eth3");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->TotalSinceClear(), 0);
    EXPECT_EQ(fresh->List1.ListCount(), 0);

    const std::int64_t beforeFall = after->TotalSinceClear();
    // current[0] is eth1 and current[2] is eth3, so eth2 leaves the table here.
    run.setAdaptors({run.current[0], run.current[2]});
    for (int s = 0; s < 4; ++s) {
        run.traffic(1, 500);
        run.seconds(1);
    }
    after = run.windowOf("eth1");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(run.windowOf("eth2"), nullptr);
    // Every byte counted once: nothing lost over the two rebuilds, nothing counted twice.
    EXPECT_EQ(after->TotalSinceClear(), beforeFall + 4 * 500);
}

TEST_F(KeepingTest, AHiddenAdapterStaysHiddenAcrossRestartsUntilShownAgain) {
    {
        Session run(store, screens);
        run.start({link(1), link(2), link(3)});
        ASSERT_EQ(run.shown().size(), 3U);
        Session::choose(run.windowOf("eth2")->mnuContext, "Hide this adapter");
        EXPECT_EQ(run.shown().size(), 2U);
        EXPECT_EQ(run.windowOf("eth2"), nullptr);
    }
    Session run(store, screens);
    run.start({link(1), link(2), link(3)});
    EXPECT_EQ(run.shown().size(), 2U);
    EXPECT_EQ(run.windowOf("eth2"), nullptr);
    // Numbers go to the adapters that are shown.
    EXPECT_EQ(run.windowOf("eth3")->MyAdaptor(), 2);
    const forms::MenuItem* item = Session::item(run.menu->mnuContext, "Show hidden adapters");
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->submenu.size(), 1U);
    EXPECT_EQ(item->submenu[0].caption, "eth2 10.0.2.1");
    // The path {0, 0} is the first submenu entry under the launcher's first menu item, "Show
    // hidden adapters".
    run.menu->mnuContext.choose({0, 0});
    EXPECT_EQ(run.shown().size(), 3U);
    EXPECT_NE(run.windowOf("eth2"), nullptr);
    // With nothing hidden any more, the entry stays in the menu but is greyed out.
    EXPECT_FALSE(Session::item(run.windowOf("eth1")->mnuContext, "Show hidden adapters")->enabled);
}

TEST_F(KeepingTest, PlacesAndModesComeBackOnScreenAndCompactWindowsNeverCoverEachOther) {
    {
        Session run(store, screens);
        run.start({link(1), link(2), link(3)});
        // The user drags the first window; the window manager reports it.
        auto moved = run.windowOf("eth1")->outerGeometry();
        moved.left = 20000;
        moved.top = 9000;
        run.windowOf("eth1")->nativeGeometryChanged(moved);
        for (const char* name : {"eth2", "eth3"}) {
            // Two steps from the start-up mode: the first gives full, the second compact.
            run.windowOf(name)->SetDisplay("");
            run.windowOf(name)->SetDisplay(""); // compact
        }
    }
    Session run(store, screens);
    run.start({link(1), link(2), link(3)});
    EXPECT_EQ(run.windowOf("eth1")->Left(), 20000);
    EXPECT_EQ(run.windowOf("eth1")->Top(), 9000);
    const TwipsRect second = run.windowOf("eth2")->outerGeometry();
    const TwipsRect third = run.windowOf("eth3")->outerGeometry();
    EXPECT_TRUE(run.windowOf("eth2")->isCompact());
    EXPECT_FALSE(overlap(second, third));
    EXPECT_TRUE(within(second, screens.areas[0]) && within(third, screens.areas[0]));
    // Top right of the screen, one under another.
    EXPECT_EQ(second.left + second.width, 28800);
    EXPECT_EQ(third.left + third.width, 28800);

    // Lined up, no window covers another, and the places are kept.
    Session::choose(run.windowOf("eth1")->mnuContext, "Line up windows");
    const auto windows = run.shown();
    for (std::size_t a = 0; a < windows.size(); ++a) {
        EXPECT_TRUE(within(windows[a]->outerGeometry(), screens.areas[0]));
        for (std::size_t b = a + 1; b < windows.size(); ++b) {
            EXPECT_FALSE(overlap(windows[a]->outerGeometry(), windows[b]->outerGeometry()));
        }
    }
    const int linedUpTop = run.windowOf("eth1")->Top();
    // A rebuild must bring eth1 back at its lined-up place, not at the place dragged earlier.
    run.menu->ReloadMe();
    EXPECT_EQ(run.windowOf("eth1")->Top(), linedUpTop);
}

// Full-screen windows as a test sets them.
class FakeFullScreen : public forms::FullScreenWatch {
public:
    // An empty optional means no full-screen window. set() stores the rectangle and then calls the
    // one handler last given to onChange, if there is one.
    std::optional<TwipsRect> activeFullScreen() const override { return screen; }
    void onChange(std::function<void()> handler) override { changed = std::move(handler); }
    void set(std::optional<TwipsRect> fullScreen) {
        screen = fullScreen;
        if (changed) {
            changed();
        }
    }
    std::optional<TwipsRect> screen;
    std::function<void()> changed;
};

std::vector<std::string> captions(const std::vector<forms::MenuItem>& items) {
    std::vector<std::string> texts;
    for (const auto& item : items) {
        texts.push_back(item.caption);
    }
    return texts;
}

TEST_F(KeepingTest, StayOnTopAndOpacityChangeEveryWindowAtOnceAndLastAcrossRestarts) {
    {
        Session run(store, screens);
        run.start({link(1), link(2)});
        const auto windows = run.shown();
        ASSERT_EQ(windows.size(), 2U);
        forms::ContextMenu& menu = windows[0]->mnuContext;
        ASSERT_TRUE(menu.aboutToShow());
        const auto texts = captions(menu.items());
        for (const char* caption :
             {"Stay on top", "Opacity", "Step aside for full-screen windows"}) {
            EXPECT_NE(std::find(texts.begin(), texts.end(), caption), texts.end()) << caption;
        }
        EXPECT_TRUE(Session::item(menu, "Stay on top")->checked);
        EXPECT_TRUE(Session::item(menu, "Step aside for full-screen windows")->checked);
        const forms::MenuItem* opacity = Session::item(menu, "Opacity");
        ASSERT_NE(opacity, nullptr);
        EXPECT_EQ(captions(opacity->submenu),
                  (std::vector<std::string>{"100%", "90%", "75%", "50%"}));
        EXPECT_TRUE(opacity->submenu[0].checked);
        for (const auto& window : windows) {
            EXPECT_TRUE(window->stayOnTop());
            EXPECT_EQ(window->opacity(), 1.0);
        }

        Session::choose(menu, "Stay on top");
        // The index comes from the captions read before "Stay on top" was toggled. It holds
        // because toggling changes a check mark, not the order of the entries.
        const auto opacityAt =
            static_cast<int>(std::find(texts.begin(), texts.end(), "Opacity") - texts.begin());
        menu.choose({opacityAt, 3}); // 50%
        for (const auto& window : windows) {
            EXPECT_FALSE(window->stayOnTop());
            EXPECT_EQ(window->opacity(), 0.5);
        }
        // Preferences are stored as text, with opacity as a whole percentage.
        EXPECT_EQ(store.values()["windows/stayOnTop"], "false");
        EXPECT_EQ(store.values()["windows/opacity"], "50");
        EXPECT_FALSE(Session::item(windows[1]->mnuContext, "Stay on top")->checked);
        EXPECT_TRUE(Session::item(windows[1]->mnuContext, "Opacity")->submenu[3].checked);
        // Activation does not put a window back on top.
        windows[1]->activated();
        EXPECT_FALSE(windows[1]->stayOnTop());
    }
    Session run(store, screens);
    run.start({link(1), link(2), link(3)});
    for (const auto& window : run.shown()) {
        EXPECT_FALSE(window->stayOnTop());
        EXPECT_EQ(window->opacity(), 0.5);
    }
    // A value edited into nonsense reads as the default.
    store.values()["windows/opacity"] = "7";
    EXPECT_EQ(Session::item(run.shown()[0]->mnuContext, "Opacity")->submenu[0].checked, true);
}

TEST_F(KeepingTest, WindowsStepAsideWhileAFullScreenWindowCoversTheirScreenOnly) {
    // Two screens side by side; the second begins at left 28800.
    screens.areas = {{0, 0, 28800, 16200}, {28800, 0, 28800, 16200}};
    FakeFullScreen fullScreen;
    Session run(store, screens);
    // The watch is set before start, and the handler reapplies the top-most state to every window
    // whenever the full-screen window changes.
    run.context.fullScreen = &fullScreen;
    fullScreen.onChange([&run] { frmMain::applyToAll(run.context); });
    run.start({link(1), link(2)});
    const auto eth1 = run.windowOf("eth1");
    const auto eth2 = run.windowOf("eth2");
    eth2->placeAt(30000, 1000); // on the second screen

    // Only the first screen is covered, so eth1 steps aside while eth2 on the second screen stays
    // on top.
    fullScreen.set(TwipsRect{0, 0, 28800, 16200});
    EXPECT_FALSE(eth1->stayOnTop());
    EXPECT_TRUE(eth2->stayOnTop());
    // Moved onto the covered screen, it steps aside there too; a window loading meanwhile too.
    eth2->placeAt(1000, 1000);
    EXPECT_FALSE(eth2->stayOnTop());
    fullScreen.set(std::nullopt);
    EXPECT_TRUE(eth1->stayOnTop());
    EXPECT_TRUE(eth2->stayOnTop());

    // Turning step-aside off is stored at once, and windows covered afterwards stay on top.
    Session::choose(eth1->mnuContext, "Step aside for full-screen windows");
    EXPECT_EQ(store.values()["windows/stepAside"], "false");
    fullScreen.set(TwipsRect{0, 0, 28800, 16200});
    EXPECT_TRUE(eth1->stayOnTop());
    EXPECT_TRUE(eth2->stayOnTop());
    // Turning it back on while the first screen is covered makes eth1 step aside at once.
    Session::choose(eth1->mnuContext, "Step aside for full-screen windows");
    EXPECT_FALSE(eth1->stayOnTop());
    // Not on top by choice: the end of the full-screen window leaves it among the others.
    Session::choose(eth1->mnuContext, "Stay on top");
    fullScreen.set(std::nullopt);
    EXPECT_FALSE(eth1->stayOnTop());
    EXPECT_FALSE(eth2->stayOnTop());
}

TEST_F(KeepingTest, StartAtLoginShowsWhatIsThereAndReplacesAnotherCopysEntry) {
    char pattern[] = "/tmp/lw-login-XXXXXX";
    // mkdtemp fills in the XXXXXX of pattern in place and returns pattern, giving each run its own
    // home directory.
    const std::filesystem::path home = mkdtemp(pattern);
    XdgAutostart autostart(home, "/home/ann/build/linewarden");
    // Both writers share home and thus one linewarden.desktop entry, but each names a different
    // program path.
    XdgAutostart other(home, "/usr/bin/linewarden");
    {
        Session run(store, screens);
        run.context.loginStart = &autostart;
        run.start({link(1)});
        forms::ContextMenu& monitor = run.shown()[0]->mnuContext;
        forms::ContextMenu& launcher = run.menu->mnuContext;
        EXPECT_FALSE(Session::item(monitor, "Start at login")->checked);
        Session::choose(launcher, "Start at login");
        EXPECT_TRUE(std::filesystem::exists(home / "autostart" / "linewarden.desktop"));
        EXPECT_TRUE(Session::item(monitor, "Start at login")->checked);
        EXPECT_TRUE(Session::item(launcher, "Start at login")->checked);

        // Removed behind the program's back: the check mark follows the file, not a memory.
        other.disable();
        EXPECT_FALSE(Session::item(monitor, "Start at login")->checked);

        // An entry for another program path is not counted as ours: it stays unchecked, and the
        // tooltip names that path.
        other.enable();
        const forms::MenuItem* item = Session::item(monitor, "Start at login");
        EXPECT_FALSE(item->checked);
        EXPECT_NE(item->toolTip.find("/usr/bin/linewarden"), std::string::npos);
        // Choosing replaces the other copy's entry with ours; choosing again removes it, with no
        // message shown either time.
        Session::choose(monitor, "Start at login");
        EXPECT_TRUE(autostart.read().ours);
        EXPECT_TRUE(Session::item(monitor, "Start at login")->toolTip.empty());
        Session::choose(monitor, "Start at login");
        EXPECT_FALSE(autostart.read().present);
        EXPECT_TRUE(run.messages.shown.empty());
    }
    std::filesystem::remove_all(home);
}

TEST(Placement, RememberedPlacesStayOnAScreenOrFallBack) {
    const TwipsRect left{0, 0, 28800, 16200};
    const TwipsRect right{28800, 0, 28800, 16200};
    const TwipsRect small{0, 0, 15360, 11520}; // 1024 x 768
    const TwipsRect window{30000, 1000, 5460, 1500};
    struct Case {
        const char* layout;
        std::vector<TwipsRect> areas;
        TwipsRect wanted;
        std::optional<TwipsRect> expected;
    };
    // Worked cases: 30000 lies past a lone 28800-wide screen, and 20000 lies past 15360, so both
    // give no place. 12000 plus 5460 reaches 17460, past 15360, so the window is shifted to 15360
    // - 5460 = 9900. With no screens known, the wanted place is kept.
    const Case cases[] = {
        {"one screen", {left}, {1000, 1000, 5460, 1500}, TwipsRect{1000, 1000, 5460, 1500}},
        {"two side by side", {left, right}, window, window},
        {"the right one removed", {left}, window, std::nullopt},
        {"resolution lowered past the place", {small}, {20000, 1000, 5460, 1500}, std::nullopt},
        {"resolution lowered under the window's end",
         {small},
         {12000, 1000, 5460, 1500},
         TwipsRect{15360 - 5460, 1000, 5460, 1500}},
        {"nothing known of the screens", {}, window, window},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(placement::onScreen(c.wanted, c.areas), c.expected);
        if (!c.areas.empty()) {
            // The within check only binds when onScreen gives nothing. In those cases keptOnScreen
            // must fall back to a place inside the first screen.
            EXPECT_TRUE(within(placement::keptOnScreen(c.wanted, c.areas), c.areas.front()) ||
                        c.expected.has_value());
        }
    }
}

TEST(ShownAdaptors, HiddenOnesTakeNoPlaceAndPhysicalLinksComeFirstPastSixteen) {
    testing::HookedIpHelper ip;
    std::vector<IfRow> links;
    std::vector<IpAddrRow> addresses;
    // Twenty bridges at 172.17.x and two physical links at 192.168.x, one bridge hidden.
    for (std::uint32_t i = 1; i <= 22; ++i) {
        IfRow row = fakes::ethernetRow(i);
        row.physical = i > 20;
        links.push_back(row);
        addresses.push_back(fakes::addressRow(
            i, fakes::ipv4(i > 20 ? 192 : 172, i > 20 ? 168 : 17, static_cast<std::uint8_t>(i), 1),
            fakes::ipv4(255, 255, 255, 0)));
    }
    // The addresses are sorted into the platform's ascending order before publishing.
    std::ranges::sort(addresses, addressOrder);
    ip.setInterfaces(links);
    ip.setAddresses(addresses);
    // Only the identity "name-eth1" is hidden, which the checks below expect to be link 1.
    ShownAdaptors shown(ip, [](const std::string& id) { return id == "name-eth1"; });
    shown.readInterfaceTable();
    const IpAddrTable table = shown.readAddressTable();
    ASSERT_EQ(table.status, IpHelperStatus::Ok);
    std::vector<std::uint32_t> kept;
    for (const auto& row : table.rows) {
        kept.push_back(row.dwIndex);
    }
    // Sixteen kept: both physical links, then the fourteen lowest bridge addresses not hidden.
    ASSERT_EQ(kept.size(), 16U);
    EXPECT_EQ(std::ranges::count(kept, 1U), 0);
    EXPECT_EQ(std::ranges::count(kept, 21U), 1);
    EXPECT_EQ(std::ranges::count(kept, 22U), 1);
    // Then the lowest addresses: bridges 2 to 15.
    EXPECT_EQ(std::ranges::count(kept, 15U), 1);
    EXPECT_EQ(std::ranges::count(kept, 16U), 0);
}

} // namespace
} // namespace lw
