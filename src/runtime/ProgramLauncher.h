#pragma once

#include "runtime/Failure.h"

#include <functional>
#include <string>
#include <utility>

namespace lw {

// Nothing could be started to open the page.
class LaunchError : public Failure {
public:
    using Failure::Failure;
};

// Opens a web page in the desktop's browser and returns without waiting for it.
class ProgramLauncher {
public:
    // Runs on the user-interface thread when a launch that openUrl returned from fails after all.
    using LateFailure = std::function<void(const std::string& why)>;

    virtual ~ProgramLauncher() = default;
    // Throws LaunchError when nothing could be started.
    virtual void openUrl(const std::string& url) = 0;

    // Where a launch is handed to an opener that says only later whether it found a browser, the
    // handler learns of the failure; a launcher that knows all at once never calls it. The
    // handler set when openUrl is called is the one that hears of that launch.
    void onLateFailure(LateFailure handler) { lateFailure_ = std::move(handler); }

protected:
    const LateFailure& lateFailure() const { return lateFailure_; }

private:
    LateFailure lateFailure_;
};

} // namespace lw
