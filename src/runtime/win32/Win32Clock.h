#pragma once

#include "runtime/Clock.h"

namespace lw::win32 {

// The local time of day from GetLocalTime; elapsed time from GetTickCount64, which counts the
// time the computer slept and is not moved when the time of day is set.
class Win32Clock : public Clock {
public:
    TimeOfDay now() const override;
    std::chrono::milliseconds elapsed() const override;
};

} // namespace lw::win32
