#pragma once

#include "runtime/forms/Control.h"

#include <QPointer>
#include <QWidget>

namespace lw::qt {

class FormWindow;
class QtToolkit;

// The widget of one control: a CaptionLabel, a borderless QFrame, a QPushButton, a
// QPlainTextEdit or a QListWidget. The widget belongs to the form's window and goes with it.
class QtControlPeer : public forms::ControlPeer {
public:
    QtControlPeer(const QtToolkit& toolkit, forms::Control& control, FormWindow& window);

    void changed(Change what, int item) override;
    // Re-reads everything from the control (after it was created, or the form's font changed).
    void applyAll();
    QWidget* widget() const { return widget_; }
    forms::Control& control() const { return control_; }

private:
    void applyGeometry();
    void applyText();
    void applyAppearance();
    void applyItems(int item);
    void applyAccessibility();

    const QtToolkit& toolkit_;
    forms::Control& control_;
    QPointer<QWidget> widget_;
};

} // namespace lw::qt
