#pragma once

#include "adapters/IpHelper.h"
#include "module/modInfoAdaptor.h"
#include "monitor/LauncherLink.h"
#include "runtime/Clock.h"
#include "runtime/MessageBoxService.h"
#include "runtime/NumberSettings.h"
#include "runtime/forms/FormRuntime.h"

#include <memory>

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
};

} // namespace lw
