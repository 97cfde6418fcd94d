#pragma once

#include "adapters/IpHelper.h"
#include "module/modInfoAdaptor.h"
#include "monitor/AdaptorMemory.h"
#include "monitor/LauncherLink.h"
#include "monitor/MonitorFigures.h"
#include "monitor/WindowPreferences.h"
#include "runtime/Clock.h"
#include "runtime/LoginStart.h"
#include "runtime/MessageBoxService.h"
#include "runtime/NumberSettings.h"
#include "runtime/forms/FormRuntime.h"
#include "runtime/forms/FullScreenWatch.h"
#include "runtime/forms/ScreenAreas.h"

#include <map>
#include <memory>
#include <string>

namespace lw {

// Everything the windows share: the runtime, the services, the platform tables and the module
// state. The program makes one; each test makes a fresh one.
struct MonitorContext {
    forms::FormRuntime& runtime;
    IpHelper& ipHelper;
    MessageBoxService& messages;
    const Clock& clock;
    NumberSettings numbers;
    modInfoAdaptor module{};
    // The launcher's one instance; it registers itself when it loads.
    std::weak_ptr<LauncherLink> launcher{};
    // What each adapter's windows remember across rebuilds and runs.
    AdaptorMemory memory{};
    // How all the monitor windows sit on the desktop.
    WindowPreferences preferences{};
    // Null where the program cannot start itself at login: the menus then offer nothing.
    LoginStart* loginStart = nullptr;
    // Null where nothing tells of full-screen windows: the windows then never step aside.
    forms::FullScreenWatch* fullScreen = nullptr;
    // Null when nothing is known of the screens: places are then taken as they are.
    const forms::ScreenAreas* screens = nullptr;
    // The figures of the windows a rebuild unloaded, by adapter identity, until the new set is
    // built: a window of the same adapter takes them over.
    std::map<std::string, MonitorFigures> handOver{};
};

} // namespace lw
