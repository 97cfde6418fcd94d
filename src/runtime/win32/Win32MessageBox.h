#pragma once

#include "runtime/MessageBoxService.h"

namespace lw::win32 {

// MessageBoxW, modal to every window of the program; the windows' timers keep running meanwhile.
class Win32MessageBox : public MessageBoxService {
public:
    void show(const std::string& prompt, int style, const std::string& title) override;
};

} // namespace lw::win32
