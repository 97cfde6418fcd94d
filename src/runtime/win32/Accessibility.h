#pragma once

#include <string>
#include <windows.h>

struct IAccPropServices;

namespace lw::win32 {

// Names and descriptions for screen readers beyond what the standard controls say themselves,
// through the accessibility annotation service. Where the system has none, or does not implement
// it, the controls keep what they say on their own.
class Accessibility {
public:
    void start();
    void stop();
    bool available() const { return services_ != nullptr; }
    // An empty name leaves the control's own (its text); returns whether the service took both.
    bool annotate(HWND control, const std::string& name, const std::string& description);

private:
    IAccPropServices* services_ = nullptr;
};

} // namespace lw::win32
