#include "runtime/qt/SystemClock.h"

#include <QTime>
#include <time.h>

namespace lw::qt {

SystemClock::SystemClock() : SystemClock(&::clock_gettime) {}

SystemClock::SystemClock(ClockReader reader) : reader_(reader) {}

TimeOfDay SystemClock::now() const {
    const QTime time = QTime::currentTime();
    return TimeOfDay{time.hour(), time.minute(), time.second()};
}

std::chrono::milliseconds SystemClock::elapsed() const {
    // The boot-time clock keeps counting while the computer sleeps, unlike the monotonic one, so
    // a sample taken after a resume sees the whole gap.
#if defined(CLOCK_BOOTTIME)
    timespec now{};
    if (reader_(CLOCK_BOOTTIME, &now) == 0) {
        return std::chrono::seconds{now.tv_sec} +
               std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::nanoseconds{now.tv_nsec});
    }
#endif
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

} // namespace lw::qt
