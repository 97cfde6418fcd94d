#pragma once

#include "runtime/Failure.h"

#include <string>

namespace lw {

// Nothing could be started to open the page.
class LaunchError : public Failure {
public:
    using Failure::Failure;
};

// Opens a web page in the desktop's browser and returns without waiting for it.
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // Throws LaunchError when nothing could be started.
    virtual void openUrl(const std::string& url) = 0;
};

} // namespace lw
