#pragma once

#include "runtime/Clock.h"

#include <ctime>

namespace lw::qt {

// The desktop's local time of day, and the time passed since boot.
class SystemClock : public Clock {
public:
    // How a clock is read: clock_gettime, or what a test puts in its place.
    using ClockReader = int (*)(clockid_t, timespec*);

    SystemClock();
    explicit SystemClock(ClockReader reader);

    TimeOfDay now() const override;
    std::chrono::milliseconds elapsed() const override;

private:
    ClockReader reader_;
};

} // namespace lw::qt
