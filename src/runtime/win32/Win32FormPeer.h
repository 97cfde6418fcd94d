#pragma once

#include "runtime/forms/Toolkit.h"

namespace lw::forms {
class Form;
}

namespace lw::win32 {

class FormWindow;
class Win32Toolkit;

// A loaded form's window. The form's Top and Left place the window's outer edge; its client size
// and the frame AdjustWindowRectEx gives for the window's styles and density make the outer size,
// which goes back to the model so that outer sizes the program sets keep their frame.
class Win32FormPeer : public forms::FormPeer {
public:
    Win32FormPeer(Win32Toolkit& toolkit, forms::Form& form);
    // Hides the window at once and destroys it later: the form may be unloading from inside one
    // of this window's own handlers.
    ~Win32FormPeer() override;

    void changed(Change what) override;
    void setVisible(bool visible) override;
    void keepOnTop() override;

    FormWindow& window() const { return window_; }

private:
    FormWindow& window_;
};

} // namespace lw::win32
