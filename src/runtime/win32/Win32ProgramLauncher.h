#pragma once

#include "runtime/ProgramLauncher.h"

namespace lw::win32 {

// Opens a web page with the shell's "open" verb, shown maximised. Only http and https addresses
// are handed to the shell: anything else could start a program.
class Win32ProgramLauncher : public ProgramLauncher {
public:
    void openUrl(const std::string& url) override;
};

// Whether the text is an http or https address with a host, and nothing the shell would read as
// a file or a command.
bool isWebAddress(const std::string& url);

} // namespace lw::win32
