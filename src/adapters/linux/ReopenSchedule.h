#pragma once

#include <algorithm>
#include <chrono>

namespace lw {

// When to try again for a socket that could not be had. Every read would be too often (each try
// that fails costs a system call or several, once a second for every window) and never again is
// too seldom: descriptors run out for a while, memory is short for a while. So the wait doubles
// from a short first one, up to a few seconds, and starts short again once a try succeeds.
class ReopenSchedule {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kFirstWait{250};
    static constexpr std::chrono::milliseconds kLongestWait{4000};

    bool due(Clock::time_point now) const { return now >= next_; }

    void failed(Clock::time_point now) {
        next_ = now + wait_;
        wait_ = std::min(wait_ * 2, kLongestWait);
    }

    void succeeded() {
        next_ = {};
        wait_ = kFirstWait;
    }

private:
    Clock::time_point next_{};
    std::chrono::milliseconds wait_ = kFirstWait;
};

} // namespace lw
