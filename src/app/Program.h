#pragma once

#include "adapters/IpHelper.h"
#include "adapters/SharedTables.h"
#include "adapters/ShownAdaptors.h"
#include "launcher/frmMenu.h"
#include "monitor/MonitorContext.h"
#include "runtime/Clock.h"
#include "runtime/LoginStart.h"
#include "runtime/MessageBoxService.h"
#include "runtime/NumberSettings.h"
#include "runtime/ProgramLauncher.h"
#include "runtime/Settings.h"
#include "runtime/forms/FormRuntime.h"
#include "runtime/forms/FullScreenWatch.h"
#include "runtime/forms/ScreenAreas.h"
#include "runtime/forms/Toolkit.h"

#include <memory>

namespace lw {

// What a toolkit's main hands the program: its binding and its implementations of the services.
struct ProgramServices {
    forms::Toolkit* toolkit; // null runs the forms without windows
    MessageBoxService& messages;
    ProgramLauncher& programs;
    const Clock& clock;
    NumberSettings numbers;
    // Where what the windows remember is kept; null keeps it for the run only.
    Settings* settings = nullptr;
    // The screens' available areas; null takes every place as it is.
    const forms::ScreenAreas* screens = nullptr;
    // Whether the desktop starts the program at login; null offers no such choice.
    LoginStart* loginStart = nullptr;
    // Full-screen windows of other programs; null never steps aside.
    forms::FullScreenWatch* fullScreen = nullptr;
};

// The program, wired the same way whatever draws its windows: the form runtime, the adapter
// tables, the shared module state and the launcher.
class Program {
public:
    Program(ProgramServices services, std::unique_ptr<IpHelper> ipHelper);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program();

    // Shows the launcher, which builds the monitor windows. The program may already have ended
    // when this returns (the launcher unloaded while it loaded): check ended() before running an
    // event loop.
    void start();
    // Unloads the launcher as its close box would; the program ends once every window has gone.
    void close();
    bool ended() const { return runtime_.ended(); }

    forms::FormRuntime& runtime() { return runtime_; }
    const std::shared_ptr<frmMenu>& launcher() const { return launcher_; }

private:
    forms::FormRuntime runtime_;
    std::unique_ptr<IpHelper> ipHelper_;
    SharedTables tables_; // what every window and the launcher read: one reading a tick
    // Those tables without the adapters the user hid.
    ShownAdaptors shownAdaptors_;
    MonitorContext context_;
    std::shared_ptr<frmMenu> launcher_;
};

} // namespace lw
