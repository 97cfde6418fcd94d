#pragma once

#include "runtime/TimeOfDay.h"

namespace lw {

// The current local time of day.
class Clock {
public:
    virtual ~Clock() = default;
    virtual TimeOfDay now() const = 0;
};

} // namespace lw
