#include "runtime/qt/SystemClock.h"

#include <QTime>

#if defined(__linux__)
#include <time.h>
#endif

namespace lw::qt {

TimeOfDay SystemClock::now() const {
    const QTime time = QTime::currentTime();
    return TimeOfDay{time.hour(), time.minute(), time.second()};
}

std::chrono::milliseconds SystemClock::elapsed() const {
#if defined(__linux__)
    // The boot-time clock keeps counting while the computer sleeps, unlike the monotonic one, so
    // a sample taken after a resume sees the whole gap.
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
        return std::chrono::seconds{now.tv_sec} +
               std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::nanoseconds{now.tv_nsec});
    }
#endif
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

} // namespace lw::qt
