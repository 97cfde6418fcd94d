#pragma once

#include "runtime/Clock.h"
#include "runtime/TimeOfDay.h"

#include <chrono>

namespace lw {

// A clock that stands still until told otherwise. Its time of day and its elapsed reading move
// separately, so a test can script time passing, the clock being set, and a sleep on their own.
class FakeClock : public Clock {
public:
    FakeClock() = default;
    explicit FakeClock(TimeOfDay time) : time_(time) {}

    TimeOfDay now() const override { return time_; }
    std::chrono::milliseconds elapsed() const override { return elapsed_; }

    // Sets the time of day only, as a user or a time service does; elapsed time is untouched.
    void set(TimeOfDay time) { time_ = time; }

    // Time passes: the time of day (wrapping around midnight) and the elapsed reading both move
    // on. A negative count sets the time of day back instead and leaves elapsed time alone.
    void advance(long long seconds) {
        step(seconds);
        if (seconds > 0) {
            elapsed_ += std::chrono::seconds{seconds};
        }
    }

    // Moves the time of day only, either way, wrapping around midnight.
    void step(long long seconds) {
        constexpr long long day = 24 * 60 * 60;
        long long total = (time_.secondsSinceMidnight() + seconds % day) % day;
        if (total < 0) {
            total += day;
        }
        time_ = TimeOfDay{static_cast<int>(total / 3600), static_cast<int>(total / 60 % 60),
                          static_cast<int>(total % 60)};
    }

    // Moves the elapsed reading only (a sub-second delay, say); it never goes back.
    void pass(std::chrono::milliseconds span) {
        if (span.count() > 0) {
            elapsed_ += span;
        }
    }

private:
    TimeOfDay time_{};
    std::chrono::milliseconds elapsed_{0};
};

} // namespace lw
