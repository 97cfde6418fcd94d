#pragma once

#include "runtime/forms/Control.h"

#include <QColor>
#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace lw::qt {

class FormWindow;
class QtToolkit;

// The widget of one control. Each control kind has a peer class of its own (controls/), made by
// create(); this base does what every kind shares: geometry, tooltip, font, focus, visibility and
// accessibility. The widget belongs to the form's window and goes with it.
class QtControlPeer : public forms::ControlPeer {
public:
    // The one place that maps a control kind to its peer class.
    static std::unique_ptr<QtControlPeer> create(const QtToolkit& toolkit, forms::Control& control,
                                                 FormWindow& window);

    void changed(Change what, int item) override;
    // Re-reads everything from the control (after it was created, or the form's font changed).
    void applyAll();
    QWidget* widget() const { return widget_; }
    forms::Control& control() const { return control_; }

    // Where the widget goes among its siblings: frames lowest, labels above them, and the
    // controls with a window of their own on top.
    virtual void stack() { widget_->raise(); }

protected:
    QtControlPeer(const QtToolkit& toolkit, forms::Control& control, QWidget* widget);

    // The kind's own parts; the palette already carries the widget's current colours.
    virtual void applyText() {}
    virtual void applyAppearance(QPalette& palette, const QColor& fore, const QColor& back) = 0;
    virtual void applyItems(int item) { (void)item; }
    virtual void removeItem(int item) { (void)item; }

private:
    void applyGeometry();
    void applyStyle();
    void applyAccessibility();

    const QtToolkit& toolkit_;
    forms::Control& control_;
    QPointer<QWidget> widget_;
};

} // namespace lw::qt
