#pragma once

namespace lw {

// A time of day on the 24-hour clock, whole seconds.
struct TimeOfDay {
    int hour = 0;   // 0..23
    int minute = 0; // 0..59
    int second = 0; // 0..59

    bool operator==(const TimeOfDay&) const = default;
    int secondsSinceMidnight() const { return hour * 3600 + minute * 60 + second; }
};

} // namespace lw
