#pragma once

#include "runtime/ProgramLauncher.h"

namespace lw::qt {

// Opens a web page with the desktop's URL handler, never through a shell. Only absolute http and
// https addresses are opened; anything else (a file, another scheme, text that is no address)
// throws LaunchError without starting anything, as does a handler that fails to start.
class QtProgramLauncher : public ProgramLauncher {
public:
    void openUrl(const std::string& url) override;
};

} // namespace lw::qt
