#pragma once

#include "adapters/clsAdaptors.h"
#include "monitor/LauncherLink.h"
#include "monitor/MonitorContext.h"
#include "runtime/ProgramLauncher.h"
#include "runtime/forms/ContextMenu.h"
#include "runtime/forms/Control.h"
#include "runtime/forms/Form.h"
#include "runtime/forms/Timer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lw {

// The launcher: the window the program starts with, and the owner of the set of monitor windows.
// Closing it unloads the whole set, and with it the program ends.
class frmMenu : public forms::Form, public LauncherLink {
public:
    frmMenu(MonitorContext& context, ProgramLauncher& programs);
    ~frmMenu() override;

    // The product's web site (the caption) and the information page, fixed when it is built.
    static std::string siteHost();
    static std::string infoPageUrl();

    forms::TextBox Text1;
    forms::CommandButton Command1;
    // Watches the adapters once a second: rebuilds the set on a change while no monitor window
    // samples, and on an address that became usable on a link the set already has.
    forms::Timer tmrWatch;
    // "Show hidden adapters", filled just before it opens.
    forms::ContextMenu mnuContext;

    void Command1_Click();
    void tmrWatch_Timer();

    // An adapter as the watch compares them: its link, and whether its address gets a window.
    struct WatchedAdaptor {
        std::int32_t interfaceIndex = 0;
        bool shown = false;
        bool operator==(const WatchedAdaptor&) const = default;
    };

    void ReloadMe() override;
    std::shared_ptr<forms::Form> newSpareLauncher() override;

protected:
    void Form_Load() override;
    void Form_Unload(int& cancel) override;

private:
    // Marks a build for as long as it runs, also when it ends in an exception.
    class BuildScope {
    public:
        explicit BuildScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
        ~BuildScope() { flag_ = was_; }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        bool& flag_;
        bool was_;
    };

    void explainFailedLaunch();
    void CreateMonitors();
    void markLinksWithoutRecord();
    void unloadMonitors();
    bool anyMonitorSamples() const;
    // True when there was such a window to load.
    bool loadWindowsThatMissedTheTables();
    bool onlyGainedAddresses(const std::vector<WatchedAdaptor>& now) const;

    MonitorContext& context_;
    ProgramLauncher& programs_;
    // True while CreateMonitors runs. A rebuild asked for meanwhile waits for the watch.
    bool building_ = false;
    bool rebuildWanted_ = false;
    // The adapters the set was last built for, and the watch's own table.
    std::vector<WatchedAdaptor> builtFor_;
    std::unique_ptr<clsAdaptors> watchTable_;
};

} // namespace lw
