#include "launcher/frmMenu.h"

#include "adapters/clsAdaptors.h"
#include "launcher/LauncherPicture.h"
#include "monitor/frmMain.h"
#include "runtime/Trace.h"
#include "runtime/ValueFormat.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace lw {

namespace {

using forms::Color;

constexpr Color kLauncherBack = Color::rgb(224, 224, 224);

// The watch's table reports nothing: it reads once a second, and a failed read is simply tried
// again on the next.
class QuietMessages : public MessageBoxService {
public:
    void show(const std::string&, int, const std::string&) override {}
};

QuietMessages quietMessages;

// The adapters of a table that has just been counted, by interface index.
std::vector<frmMenu::WatchedAdaptor> adaptorsOf(clsAdaptors& table, std::int16_t count) {
    std::vector<frmMenu::WatchedAdaptor> adaptors;
    for (std::int16_t j = 0; j < count; ++j) {
        adaptors.push_back({table.T_index(j), frmMain::showsAddress(table.Adaptor_IP(j))});
    }
    std::ranges::sort(adaptors, {}, &frmMenu::WatchedAdaptor::interfaceIndex);
    return adaptors;
}

bool listsLink(const IfTable& interfaces, std::int32_t interfaceIndex) {
    return std::ranges::find(interfaces.rows, static_cast<std::uint32_t>(interfaceIndex),
                             &IfRow::dwIndex) != interfaces.rows.end();
}

} // namespace

frmMenu::frmMenu(MonitorContext& context, ProgramLauncher& programs)
    : forms::Form(context.runtime, "frmMenu"), Text1(*this, "Text1"), Command1(*this, "Command1"),
      tmrWatch(*this, "tmrWatch"), mnuContext(*this, "mnuContext"), context_(context),
      programs_(programs) {
    setCaption(siteHost());
    auto& window = settings();
    window.closeBox = true;
    window.minimizeBox = false;
    window.maximizeBox = false;
    window.centerOnFirstShow = true;
    setClientSize(8265, 4350);
    setBackColor(kLauncherBack);
    setForeColor(Color::rgb(64, 64, 64));
    setPicture(makeLauncherPicture(context.numbers));

    Text1.setGeometry({360, 3720, 7455, 255});
    Text1.setBordered(false);
    // The launcher's own background, so the text stands directly on the window.
    Text1.setBackColor(kLauncherBack);
    Text1.setMultiLine(true);
    Text1.setLocked(true);
    Text1.setAccessibleName("About lineWarden");
    Text1.setText(" lineWarden scans your connections and displays one of these windows for each "
                  "active connection\r\n");

    Command1.setGeometry({1560, 3960, 5175, 255});
    Command1.setCaption("Useful? Click here for additional information and functions!");
    Command1.setBackColor(Color::rgb(0, 255, 0));
    Command1.setFont({"MS Sans Serif", 8.25, true});
    Command1.setAccessibleDescription("Opens the information page in the web browser");
    Command1.onClick([this] { Command1_Click(); });

    tmrWatch.setInterval(1000);
    tmrWatch.setEnabled(false);
    tmrWatch.onTimer([this] { tmrWatch_Timer(); });

    mnuContext.onPopup([this] {
        std::vector<forms::MenuItem> items{frmMain::showHiddenItem(context_, [this] {
            trace("lw.launcher", "the user showed a hidden adapter");
            ReloadMe();
        })};
        if (auto login = frmMain::loginStartItem(context_)) {
            items.push_back(std::move(*login));
        }
        mnuContext.setItems(std::move(items));
    });
}

frmMenu::~frmMenu() = default;

std::string frmMenu::siteHost() {
    return LINEWARDEN_SITE_HOST;
}

std::string frmMenu::infoPageUrl() {
    return std::string("http://") + LINEWARDEN_INFO_HOST +
           "/line_warden.aspx?refid=" + LINEWARDEN_REFERRAL_CODE;
}

void frmMenu::Command1_Click() {
    Text1.SetFocus();
    // The desktop's opener may find no browser only after it started: it says so later.
    programs_.onLateFailure([weak = weak_from_this()](const std::string& why) {
        const auto self = std::dynamic_pointer_cast<frmMenu>(weak.lock());
        trace("lw.launcher", "the information page did not open: " + why);
        if (self && self->isLoaded()) {
            self->explainFailedLaunch();
        }
    });
    try {
        programs_.openUrl(infoPageUrl());
    } catch (const LaunchError& failure) {
        trace("lw.launcher", std::string("the information page did not open: ") + failure.what());
        explainFailedLaunch();
    }
}

void frmMenu::explainFailedLaunch() {
    // Whatever browser the desktop has, or has not: the message names none.
    context_.messages.show("No web browser could be started.\r\n\r\nPlease use your browser to "
                           "visit " +
                               siteHost(),
                           MessageBoxService::OkOnly, "Make sure your visit our web site!");
}

void frmMenu::Form_Load() {
    // The first launcher to load is the one the monitor windows ask to rebuild the set; a spare
    // instance is never loaded.
    if (context_.launcher.expired()) {
        if (auto self = std::dynamic_pointer_cast<frmMenu>(weak_from_this().lock())) {
            context_.launcher = std::static_pointer_cast<LauncherLink>(self);
        }
    }
    context_.module.AdaptorCounter = 0;
    CreateMonitors();
    tmrWatch.setEnabled(true);
}

void frmMenu::CreateMonitors() {
    auto& module = context_.module;
    const BuildScope building(building_);
    std::int16_t last = 0;
    try {
        clsAdaptors adaptors(context_.ipHelper, context_.messages);
        // One count sizes the set, becomes MonitorCount and bounds the loop: the windows compare
        // with the count the set was built for, and the watch with the adapters it was built
        // for, so all must come from the same read.
        last = adaptors.Count_adaptors();
        module.MonitorWindows.resize(last + 1);
        module.MonitorCount = last;
        builtFor_ = adaptorsOf(adaptors, last);
    } catch (const std::exception& failure) {
        trace("lw.launcher", std::string("the set was not built: ") + failure.what());
        return;
    }

    for (std::int16_t i = 1; i <= last; ++i) {
        // The count may have grown between the reads: a window without a slot is not made.
        if (!module.MonitorWindows.hasSlot(i)) {
            continue;
        }
        try {
            module.CascadeIndex = static_cast<std::int16_t>(i - 1);
            auto window = std::make_shared<frmMain>(context_);
            module.MonitorWindows[i] = window;
            window->load();
        } catch (const std::exception& failure) {
            // The window stays in its slot, unloaded; the next one is still made.
            trace("lw.launcher",
                  "window " + decimalText(i) + " of the set did not load: " + failure.what());
        }
        // A launcher closed meanwhile (a window's event pumps ran the close) gets no new windows.
        if (!isLoaded()) {
            return;
        }
    }
    // Figures not taken over belong to adapters that went: a later window of theirs starts anew.
    context_.handOver.clear();
    markLinksWithoutRecord();
}

void frmMenu::markLinksWithoutRecord() {
    // A link whose address came between a window's two reads is in its address table but not
    // yet in its interface table: the window has no record and shows nothing. The watch is to
    // count that link as without a window, so that once both tables have it the set is built
    // again; nothing else would notice, since neither the count nor the links change.
    const MonitorSlots& windows = context_.module.MonitorWindows;
    for (int i = 1; i <= windows.lastSlot(); ++i) {
        const auto& window = windows[i];
        const clsIPStatistics* statistics = window ? window->Test1() : nullptr;
        if (statistics == nullptr || statistics->InterfaceIndex() != 0) {
            continue;
        }
        const auto& links = statistics->AdaptorInterfaces();
        if (static_cast<std::size_t>(i) > links.size()) {
            continue;
        }
        const auto link = static_cast<std::int32_t>(links[static_cast<std::size_t>(i) - 1]);
        for (WatchedAdaptor& adaptor : builtFor_) {
            if (adaptor.interfaceIndex == link) {
                adaptor.shown = false;
            }
        }
    }
}

void frmMenu::unloadMonitors() {
    // Every slot, not only the first MonitorCount: should the count have changed between the
    // reads that sized the set, a window past MonitorCount would otherwise stay loaded and keep
    // the program alive. A copy, since unloading a window may run code that touches the set.
    const MonitorSlots windows = context_.module.MonitorWindows;
    for (int i = 1; i <= windows.lastSlot(); ++i) {
        if (const auto& window = windows[i]) {
            window->unload();
        }
    }
}

void frmMenu::ReloadMe() {
    if (building_) {
        // Asked from inside a build: a window's load found its number above the count, or an
        // event pump in it ran a tick or the watch. Building again right here would nest one
        // build in another, and tables that keep failing would nest them until the stack runs
        // out. The watch builds the set again once this build has returned.
        rebuildWanted_ = true;
        trace("lw.launcher", "a rebuild asked for while the set is being built is left to the "
                             "watch");
        return;
    }
    rebuildWanted_ = false;
    unloadMonitors();
    context_.module.AdaptorCounter = 0;
    // A window's adapter error can ask for the rebuild after the user closed the launcher (its
    // event pumps run the close). Monitor windows have no close box: a set without the launcher
    // could never be closed.
    if (!isLoaded()) {
        trace("lw.launcher", "a rebuild asked for after the launcher closed is passed over");
        return;
    }
    CreateMonitors();
}

bool frmMenu::anyMonitorSamples() const {
    const MonitorSlots& windows = context_.module.MonitorWindows;
    for (int i = 1; i <= windows.lastSlot(); ++i) {
        const auto& window = windows[i];
        if (window && window->isLoaded() && window->tmrCount.Enabled()) {
            return true;
        }
    }
    return false;
}

void frmMenu::tmrWatch_Timer() {
    // An event pump inside a build can run the watch: it waits for the build to end.
    if (building_) {
        return;
    }
    if (!watchTable_) {
        watchTable_ = std::make_unique<clsAdaptors>(context_.ipHelper, quietMessages);
    }
    const auto count = watchTable_->tryUpdateAdaptorCount();
    if (!count) {
        return; // the address table's trace says why
    }
    // A link the interface table does not list has no record for a window to show yet. A read
    // that fails, or a backend that throws, is tried again on the next tick.
    IfTable interfaces;
    try {
        interfaces = context_.ipHelper.readInterfaceTable();
    } catch (const std::exception& failure) {
        trace("lw.launcher", std::string("interface table read threw: ") + failure.what());
        return;
    }
    if (interfaces.status != IpHelperStatus::Ok) {
        trace("lw.launcher", "the watch passes over a failed interface table read: " +
                                 std::string(statusName(interfaces.status)));
        return;
    }
    if (rebuildWanted_) {
        trace("lw.launcher", "the watch has the set rebuilt: asked for while it was being built");
        ReloadMe();
        return;
    }
    if (loadWindowsThatMissedTheTables()) {
        return;
    }
    // Only a change rebuilds: a window the user closed stays closed while the adapters stay.
    std::vector<WatchedAdaptor> now = adaptorsOf(*watchTable_, *count);
    for (WatchedAdaptor& adaptor : now) {
        adaptor.shown = adaptor.shown && listsLink(interfaces, adaptor.interfaceIndex);
    }
    if (now == builtFor_) {
        return;
    }
    // Sampling windows notice changes themselves; with none (no adapter had a usable address, or
    // the shown windows were closed) nobody would, and a late address would never get a window.
    if (!anyMonitorSamples() || onlyGainedAddresses(now)) {
        trace("lw.launcher", "the watch has the set rebuilt: the adapters changed");
        ReloadMe();
    }
}

bool frmMenu::loadWindowsThatMissedTheTables() {
    // Such a window took its number and place and went. Now that the tables read, a new window
    // takes that same number and place in its slot; the rest of the set stays as it is. Numbers
    // run with the slots here: a build whose numbers shifted (an adapter error) is rebuilt whole.
    auto& module = context_.module;
    const std::int32_t counter = module.AdaptorCounter;
    bool loaded = false;
    const BuildScope building(building_);
    for (std::int16_t i = 1; i <= module.MonitorWindows.lastSlot() && isLoaded(); ++i) {
        const auto missed = module.MonitorWindows[i];
        if (!missed || missed->isLoaded() || !missed->loadMissedTheTables()) {
            continue;
        }
        loaded = true;
        module.AdaptorCounter = i - 1;
        module.CascadeIndex = static_cast<std::int16_t>(i - 1);
        auto window = std::make_shared<frmMain>(context_);
        module.MonitorWindows[i] = window;
        trace("lw.launcher", "the watch loads window " + decimalText(i) +
                                 " again, whose load could not read the tables");
        try {
            window->load();
        } catch (const std::exception& failure) {
            trace("lw.launcher",
                  "window " + decimalText(i) + " of the set did not load: " + failure.what());
        }
    }
    module.AdaptorCounter = counter;
    if (loaded && isLoaded()) {
        markLinksWithoutRecord();
    }
    return loaded;
}

bool frmMenu::onlyGainedAddresses(const std::vector<WatchedAdaptor>& now) const {
    // A link the table listed without a usable address (one still waiting for its lease) that
    // gains one changes neither the count nor the links, so no sampling window can see it.
    if (now.size() != builtFor_.size()) {
        return false;
    }
    bool gained = false;
    for (std::size_t k = 0; k < now.size(); ++k) {
        if (now[k].interfaceIndex != builtFor_[k].interfaceIndex) {
            return false;
        }
        gained = gained || (now[k].shown && !builtFor_[k].shown);
    }
    return gained;
}

std::shared_ptr<forms::Form> frmMenu::newSpareLauncher() {
    return std::make_shared<frmMenu>(context_, programs_);
}

void frmMenu::Form_Unload(int& /*cancel*/) {
    unloadMonitors();
}

} // namespace lw
