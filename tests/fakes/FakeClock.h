#pragma once

#include "runtime/Clock.h"
#include "runtime/TimeOfDay.h"

namespace lw {

// A clock that stands still until told otherwise.
class FakeClock : public Clock {
public:
    FakeClock() = default;
    explicit FakeClock(TimeOfDay time) : time_(time) {}

    TimeOfDay now() const override { return time_; }
    void set(TimeOfDay time) { time_ = time; }

    // Moves the clock on (or back, for a negative count), wrapping around midnight.
    void advance(long long seconds) {
        constexpr long long day = 24 * 60 * 60;
        long long total = (time_.secondsSinceMidnight() + seconds % day) % day;
        if (total < 0) {
            total += day;
        }
        time_ = TimeOfDay{static_cast<int>(total / 3600), static_cast<int>(total / 60 % 60),
                          static_cast<int>(total % 60)};
    }

private:
    TimeOfDay time_{};
};

} // namespace lw
