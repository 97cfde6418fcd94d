/*
 * Ties a form's timer to its form and to a toolkit peer. The setters and attachPeer all go through
 * syncPeer, which starts the peer only while the timer is enabled, its interval is positive and
 * its form is loaded. fire() runs the handler under a re-entry guard.
 */
#include "runtime/forms/Timer.h"

#include "runtime/Failure.h"
#include "runtime/forms/Form.h"

#include <utility>

namespace lw::forms {

Timer::Timer(Form& form, std::string name) : form_(form), name_(std::move(name)) {
    form_.addTimer(this);
}

Timer::~Timer() {
    if (peer_ != nullptr) {
        peer_->stop();
    }
    form_.removeTimer(this);
}

void Timer::setInterval(int ms) {
    if (ms < 0) {
        throw RangeError("negative timer interval for " + name_);
    }
    // An unchanged interval leaves a running peer alone, so its countdown is not restarted.
    if (ms == intervalMs_) {
        return;
    }
    intervalMs_ = ms;
    syncPeer();
}

void Timer::setEnabled(bool on) {
    // Enabling a running timer again must not restart its interval.
    if (on == enabled_) {
        return;
    }
    enabled_ = on;
    syncPeer();
}

void Timer::fire() {
    if (running_ || !enabled_ || !handler_ || !form_.isLoaded()) {
        return;
    }
    // The handler may unload the form, drop the last other reference to it, or replace itself.
    const auto keepForm = form_.weak_from_this().lock();
    // A copy, so a handler that replaces itself still runs to its end.
    const auto handler = handler_;
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(running_);
    handler();
}

void Timer::attachPeer(TimerPeer* peer) {
    if (peer_ != nullptr && peer_ != peer) {
        peer_->stop();
    }
    peer_ = peer;
    syncPeer();
}

void Timer::syncPeer() {
    if (peer_ == nullptr) {
        return;
    }
    if (enabled_ && intervalMs_ > 0 && form_.isLoaded()) {
        peer_->start(intervalMs_);
    } else {
        peer_->stop();
    }
}

} // namespace lw::forms
