#pragma once

#include "runtime/forms/Toolkit.h"

#include <exception>
#include <functional>

namespace lw::qt {

// The form model bound to Qt Widgets. Needs a QApplication; make it first and keep it longer.
// The program's end is the model's business (no form loaded), so closing the last visible
// window does not quit the application. quit() does nothing before the event loop runs: the
// program checks FormRuntime::ended() before it calls exec().
class QtToolkit : public forms::Toolkit {
public:
    QtToolkit();

    std::unique_ptr<forms::FormPeer> realize(forms::Form& form) override;
    std::unique_ptr<forms::TimerPeer> createTimer(forms::Timer& timer) override;
    void pumpEvents() override;
    void quit() override;
    // The primary screen's logical DPI, rounded; 96 without a screen.
    int logicalDpi() const override;

    int toPixels(int twips) const;
    int toTwips(int pixels) const;

    // Runs an event handler of the model. A failure must not unwind through Qt's event loop:
    // it goes to the failure handler (by default a line on the error output) and the loop goes on.
    void guarded(const std::function<void()>& handler) const;
    void setFailureHandler(std::function<void(const std::exception&)> handler) {
        failureHandler_ = std::move(handler);
    }

private:
    std::function<void(const std::exception&)> failureHandler_;
};

} // namespace lw::qt
