#pragma once

#include "runtime/Clock.h"

namespace lw::qt {

// The desktop's local time of day, and the time passed since boot.
class SystemClock : public Clock {
public:
    TimeOfDay now() const override;
    std::chrono::milliseconds elapsed() const override;
};

} // namespace lw::qt
