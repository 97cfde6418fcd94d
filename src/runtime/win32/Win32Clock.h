#pragma once

#include "runtime/Clock.h"

namespace lw::win32 {

// The local time of day from GetLocalTime; the elapsed reading from GetTickCount64, which only
// goes forward and counts the time the machine slept.
class Win32Clock : public Clock {
public:
    TimeOfDay now() const override;
    std::chrono::milliseconds elapsed() const override;
};

} // namespace lw::win32
