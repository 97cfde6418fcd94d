#pragma once

#include "runtime/forms/Toolkit.h"
#include "runtime/qt/DeleteLater.h"
#include "runtime/qt/FormWindow.h"
#include "runtime/qt/QtControlPeer.h"
#include "runtime/qt/X11WindowHints.h"

#include <memory>
#include <vector>

namespace lw::forms {
class Form;
}

namespace lw::qt {

class QtToolkit;

// A loaded form's window and its controls' widgets. The form's Top, Left, Width and Height are
// the outer (framed) geometry: the window is moved by its frame and sized so that client plus
// the frame it last observed give that outer size (no frame until the window manager adds one).
class QtFormPeer : public forms::FormPeer {
public:
    QtFormPeer(const QtToolkit& toolkit, forms::Form& form);
    // Hides the window at once and destroys it later: the form may be unloading from inside one
    // of this window's own event handlers.
    ~QtFormPeer() override;

    void changed(Change what) override;
    void setVisible(bool visible) override;
    void keepOnTop() override;

    FormWindow& window() const { return *window_; }
    // The widget of one of the form's controls, or null.
    QWidget* widgetOf(const forms::Control& control) const;

private:
    void applyGeometry();
    void applyStacking();
    void applyOpacity();
    void applyAppearance();

    const QtToolkit& toolkit_;
    forms::Form& form_;
    std::unique_ptr<FormWindow, DeleteLater> window_;
    std::vector<std::unique_ptr<QtControlPeer>> controls_;
    x11::Floating floating_;
    std::unique_ptr<x11::AttentionGuard> attentionGuard_;
    bool shownBefore_ = false;
};

} // namespace lw::qt
