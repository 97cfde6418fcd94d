#pragma once

#include "runtime/Clock.h"

namespace lw::win32 {

// The local time of day from GetLocalTime.
class Win32Clock : public Clock {
public:
    TimeOfDay now() const override;
};

} // namespace lw::win32
