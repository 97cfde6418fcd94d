#pragma once

#include <memory>

namespace lw {

namespace forms {
class Form;
}

// What a monitor window asks of the launcher, without knowing the launcher's class.
class LauncherLink {
public:
    virtual ~LauncherLink() = default;
    // Unloads every monitor window of the set, restarts the adapter numbering and builds the set
    // again. May unload the caller.
    virtual void ReloadMe() = 0;
    // A new launcher instance, neither loaded nor shown.
    virtual std::shared_ptr<forms::Form> newSpareLauncher() = 0;
};

} // namespace lw
