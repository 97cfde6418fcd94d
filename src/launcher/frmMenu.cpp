#include "launcher/frmMenu.h"

#include "adapters/clsAdaptors.h"
#include "launcher/LauncherPicture.h"
#include "monitor/frmMain.h"

#include <exception>
#include <vector>

namespace lw {

namespace {

using forms::Color;

constexpr Color kLauncherBack = Color::rgb(224, 224, 224);

} // namespace

frmMenu::frmMenu(MonitorContext& context, ProgramLauncher& programs)
    : forms::Form(context.runtime, "frmMenu"), Text1(*this, "Text1"), Command1(*this, "Command1"),
      context_(context), programs_(programs) {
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
    try {
        programs_.openUrl(infoPageUrl());
    } catch (const LaunchError&) {
        context_.messages.show("Internet Explorer does not seem to be installed on your PC!\r\n"
                               "\r\nPlease use your browser to visit " +
                                   siteHost(),
                               MessageBoxService::OkOnly, "Make sure your visit our web site!");
    }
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
}

void frmMenu::CreateMonitors() {
    auto& module = context_.module;
    const std::uint64_t build = ++builds_;
    std::int16_t last = 0;
    try {
        clsAdaptors adaptors(context_.ipHelper, context_.messages);
        // Three reads, each a fresh look at the table, as the set has always been sized.
        module.MonitorWindows.resize(adaptors.Count_adaptors() + 1);
        module.MonitorCount = adaptors.Count_adaptors();
        last = adaptors.Count_adaptors();
    } catch (const std::exception&) {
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
        } catch (const std::exception&) {
            // The window stays in its slot, unloaded; the next one is still made.
        }
        // A window's adapter error rebuilds the set while it loads. The new set is complete and
        // owns the slots now: going on would make a second window for an adapter it shows. Nor
        // does a launcher closed meanwhile get new windows.
        if (builds_ != build || !isLoaded()) {
            return;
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
    unloadMonitors();
    context_.module.AdaptorCounter = 0;
    // A window's adapter error can ask for the rebuild after the user closed the launcher (its
    // event pumps run the close). Monitor windows have no close box: a set without the launcher
    // could never be closed.
    if (!isLoaded()) {
        return;
    }
    CreateMonitors();
}

std::shared_ptr<forms::Form> frmMenu::newSpareLauncher() {
    return std::make_shared<frmMenu>(context_, programs_);
}

void frmMenu::Form_Unload(int& /*cancel*/) {
    unloadMonitors();
}

} // namespace lw
