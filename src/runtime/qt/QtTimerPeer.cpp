/*
 * Drives the model Timer from a coarse QTimer, running each fire() through the toolkit's guarded()
 * so that failures stay out of Qt's event loop.
 */
#include "runtime/qt/QtTimerPeer.h"

#include "runtime/qt/QtToolkit.h"

namespace lw::qt {

QtTimerPeer::QtTimerPeer(const QtToolkit& toolkit, forms::Timer& timer) : timer_(new QTimer) {
    timer_->setTimerType(Qt::CoarseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout,
                     [&toolkit, &timer] { toolkit.guarded([&timer] { timer.fire(); }); });
}

QtTimerPeer::~QtTimerPeer() {
    timer_->stop();
    // The QTimer outlives this peer until its deferred deletion, so it must neither tick nor reach
    // the Timer after this point.
    timer_->disconnect();
}

void QtTimerPeer::start(int intervalMs) {
    timer_->start(intervalMs);
}

void QtTimerPeer::stop() {
    timer_->stop();
}

} // namespace lw::qt
