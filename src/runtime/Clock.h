#pragma once

#include "runtime/TimeOfDay.h"

#include <chrono>

namespace lw {

// The current local time of day, and a reading of how much time has passed.
class Clock {
public:
    virtual ~Clock() = default;
    virtual TimeOfDay now() const = 0;
    // Time since an arbitrary fixed start. Only ever goes forward, is not moved when the time of
    // day is set or crosses midnight, and counts the time the computer slept, so that two readings
    // always tell how long it really was between them.
    virtual std::chrono::milliseconds elapsed() const = 0;
};

} // namespace lw
