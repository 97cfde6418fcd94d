/*
 * Stands in for a windowing toolkit in model tests: realize and createTimer hand out peers that
 * report back instead of drawing anything. Form peers append lines such as "frmMain: realized",
 * "frmMain: shown" or "frmMain: released" to one shared log, so a test reads the order of calls
 * from a single vector. Timer peers write into a TimerState that the toolkit also keeps in timers.
 * pumpEvents runs onPump when one is set, quit only counts its calls, and logicalDpi is fixed at
 * 96.
 */
#pragma once

#include "runtime/forms/Form.h"
#include "runtime/forms/Timer.h"
#include "runtime/forms/Toolkit.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lw::forms::testing {

// A toolkit without windows that records what the model asks of it, so tests can see peers being
// made, told of changes, released, and timers started and stopped.
class RecordingToolkit : public Toolkit {
public:
    // Shared between a TimerPeerRecord and the toolkit's timers list, so a test can still read it
    // after the peer is gone; the peer's destructor sets alive to false.
    struct TimerState {
        bool alive = true;
        bool running = false;
        int intervalMs = 0;
    };

    class FormPeerRecord : public FormPeer {
    public:
        // Holds a reference to the toolkit, so the toolkit must outlive every peer it made, since
        // the destructor writes to its log.
        FormPeerRecord(RecordingToolkit& toolkit, std::string name)
            : toolkit_(toolkit), name_(std::move(name)) {}
        ~FormPeerRecord() override { toolkit_.log.push_back(name_ + ": released"); }
        void changed(Change what) override {
            // The change is logged as its integer value, so tests compare numbers, not enum names.
            toolkit_.log.push_back(name_ + ": changed " + std::to_string(static_cast<int>(what)));
        }
        void setVisible(bool visible) override {
            toolkit_.log.push_back(name_ + (visible ? ": shown" : ": hidden"));
        }
        void keepOnTop() override { toolkit_.log.push_back(name_ + ": on top"); }

    private:
        RecordingToolkit& toolkit_;
        std::string name_;
    };

    class TimerPeerRecord : public TimerPeer {
    public:
        explicit TimerPeerRecord(std::shared_ptr<TimerState> state) : state_(std::move(state)) {}
        ~TimerPeerRecord() override { state_->alive = false; }
        void start(int intervalMs) override {
            state_->running = true;
            state_->intervalMs = intervalMs;
        }
        void stop() override { state_->running = false; }

    private:
        std::shared_ptr<TimerState> state_;
    };

    std::unique_ptr<FormPeer> realize(Form& form) override {
        log.push_back(form.name() + ": realized");
        return std::make_unique<FormPeerRecord>(*this, form.name());
    }
    std::unique_ptr<TimerPeer> createTimer(Timer& timer) override {
        (void)timer;
        // The state is made and kept here before the peer exists, so its lifetime follows the
        // toolkit rather than the timer.
        timers.push_back(std::make_shared<TimerState>());
        return std::make_unique<TimerPeerRecord>(timers.back());
    }
    void pumpEvents() override {
        if (onPump) {
            onPump();
        }
    }
    void quit() override { ++quitCalls; }
    int logicalDpi() const override { return 96; }

    std::vector<std::string> log;
    std::vector<std::shared_ptr<TimerState>> timers;
    std::function<void()> onPump;
    int quitCalls = 0;
};

} // namespace lw::forms::testing
