#pragma once

#include <functional>
#include <string>

namespace lw::forms {

class Form;

// What a toolkit binding keeps for a timer: something that calls Timer::fire() every interval.
class TimerPeer {
public:
    virtual ~TimerPeer() = default;
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
};

// A form's timer. It runs only while it is enabled and its form is loaded; unloading the form
// stops it. A tick never re-enters its own handler: a fire() that arrives while the handler runs
// (from an event pump inside it) is dropped.
class Timer {
public:
    Timer(Form& form, std::string name);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    const std::string& name() const { return name_; }
    Form& form() const { return form_; }
    int Interval() const { return intervalMs_; }
    // 0 keeps the timer from running; a negative interval throws lw::RangeError.
    void setInterval(int ms);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);

    void onTimer(std::function<void()> handler) { handler_ = std::move(handler); }
    // Runs the handler once (the binding calls this on each interval; tests call it directly).
    void fire();

    // Form side: the form starts and stops the peer as it loads and unloads. attachPeer(nullptr)
    // stops the current peer first.
    void attachPeer(TimerPeer* peer);
    void syncPeer();
    TimerPeer* peer() const { return peer_; }

private:
    Form& form_;
    std::string name_;
    int intervalMs_ = 0;
    bool enabled_ = false;
    bool running_ = false;
    std::function<void()> handler_;
    TimerPeer* peer_ = nullptr;
};

} // namespace lw::forms
