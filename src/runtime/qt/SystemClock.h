#pragma once

#include "runtime/Clock.h"

namespace lw::qt {

// The desktop's local time of day.
class SystemClock : public Clock {
public:
    TimeOfDay now() const override;
};

} // namespace lw::qt
