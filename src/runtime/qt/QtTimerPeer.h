#pragma once

#include "runtime/forms/Timer.h"
#include "runtime/qt/DeleteLater.h"

#include <QTimer>
#include <memory>

namespace lw::qt {

class QtToolkit;

// A QTimer that calls Timer::fire() on each interval. The form releases it while unloading,
// which may happen inside this very timer's tick, so the QTimer itself goes later.
class QtTimerPeer : public forms::TimerPeer {
public:
    QtTimerPeer(const QtToolkit& toolkit, forms::Timer& timer);
    ~QtTimerPeer() override;

    void start(int intervalMs) override;
    void stop() override;
    const QTimer& qtTimer() const { return *timer_; }

private:
    std::unique_ptr<QTimer, DeleteLater> timer_;
};

} // namespace lw::qt
