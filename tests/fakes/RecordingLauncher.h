#pragma once

#include "runtime/ProgramLauncher.h"

#include <string>
#include <vector>

namespace lw {

// Records every page it is asked to open instead of opening it; told to fail, it records the
// attempt and throws LaunchError as a launch that found no browser does; or it fails later.
class RecordingLauncher : public ProgramLauncher {
public:
    void openUrl(const std::string& url) override {
        opened.push_back(url);
        if (fail) {
            throw LaunchError("no browser could be started for " + url);
        }
    }

    // The opener of the last launch gives up after it started.
    void failLater(const std::string& why) {
        if (const LateFailure& failed = lateFailure()) {
            failed(why);
        }
    }

    std::vector<std::string> opened;
    bool fail = false;
};

} // namespace lw
