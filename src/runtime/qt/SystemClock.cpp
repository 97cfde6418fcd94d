#include "runtime/qt/SystemClock.h"

#include <QTime>

namespace lw::qt {

TimeOfDay SystemClock::now() const {
    const QTime time = QTime::currentTime();
    return TimeOfDay{time.hour(), time.minute(), time.second()};
}

} // namespace lw::qt
