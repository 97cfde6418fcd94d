#pragma once

#include "monitor/LauncherLink.h"
#include "monitor/MonitorContext.h"
#include "runtime/ProgramLauncher.h"
#include "runtime/forms/Control.h"
#include "runtime/forms/Form.h"

#include <cstdint>
#include <memory>
#include <string>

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

    void Command1_Click();

    void ReloadMe() override;
    std::shared_ptr<forms::Form> newSpareLauncher() override;

protected:
    void Form_Load() override;
    void Form_Unload(int& cancel) override;

private:
    void CreateMonitors();
    void unloadMonitors();

    MonitorContext& context_;
    ProgramLauncher& programs_;
    // Counts the builds of the set, so that a build interrupted by a rebuild can tell.
    std::uint64_t builds_ = 0;
};

} // namespace lw
