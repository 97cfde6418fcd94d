/*
 * Counts loaded forms; the last unload ends the program and asks the toolkit to quit.
 */
#include "runtime/forms/FormRuntime.h"

namespace lw::forms {

void FormRuntime::DoEvents() {
    if (toolkit_ != nullptr) {
        toolkit_->pumpEvents();
    }
}

void FormRuntime::formLoaded() {
    ++loaded_;
    ended_ = false;
}

void FormRuntime::formUnloaded() {
    if (loaded_ > 0) {
        --loaded_;
    }
    // An extra unload at zero ends the program again.
    if (loaded_ == 0) {
        ended_ = true;
        if (toolkit_ != nullptr) {
            toolkit_->quit();
        }
    }
}

} // namespace lw::forms
