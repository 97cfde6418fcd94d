#pragma once

#include "runtime/forms/Toolkit.h"

namespace lw::forms {

class Form;

// The forms' shared runtime: the toolkit binding (none in headless tests), the event pump and the
// count of loaded forms. The program ends when no form is loaded any more (hidden forms count as
// loaded), not when the last visible window closes.
class FormRuntime {
public:
    // toolkit may be null: forms then load, show and unload without any native window.
    explicit FormRuntime(Toolkit* toolkit = nullptr) : toolkit_(toolkit) {}
    FormRuntime(const FormRuntime&) = delete;
    FormRuntime& operator=(const FormRuntime&) = delete;

    Toolkit* toolkit() const { return toolkit_; }
    // Runs pending window events, then returns. Anything can happen inside, including the unload
    // of the form that called it: callers check that their form is still loaded afterwards.
    void DoEvents();

    int loadedForms() const { return loaded_; }
    // True once the last loaded form has unloaded.
    bool ended() const { return ended_; }

    // Form side.
    void formLoaded();
    void formUnloaded();

private:
    Toolkit* toolkit_;
    int loaded_ = 0;
    bool ended_ = false;
};

} // namespace lw::forms
