/*
 * Builds the Qt widget peer for a form control and keeps that widget in step with the control.
 * create() picks the peer class from the control's kind. This base then pushes geometry, font and
 * colours, text, items, tooltip, accessibility and visibility to the widget: all at once in
 * applyAll, or one part at a time as changed() reports it. Both public entries return early once
 * the widget is gone, since widget_ is a QPointer, which Qt clears when the widget is deleted with
 * its window.
 */
#include "runtime/qt/QtControlPeer.h"

#include "runtime/forms/ContextMenu.h"
#include "runtime/forms/Form.h"
#include "runtime/qt/QtStyle.h"
#include "runtime/qt/QtToolkit.h"
#include "runtime/qt/controls/QtButtonPeer.h"
#include "runtime/qt/controls/QtFramePeer.h"
#include "runtime/qt/controls/QtLabelPeer.h"
#include "runtime/qt/controls/QtListBoxPeer.h"
#include "runtime/qt/controls/QtMenuPeer.h"
#include "runtime/qt/controls/QtTextBoxPeer.h"

namespace lw::qt {

std::unique_ptr<QtControlPeer> QtControlPeer::create(const QtToolkit& toolkit,
                                                     forms::Control& control, FormWindow& window) {
    using Kind = forms::Control::Kind;
    // Each case downcasts to the model class of that kind, so a control's kind must match its real
    // type.
    switch (control.kind()) {
    case Kind::Label:
        return std::make_unique<QtLabelPeer>(toolkit, static_cast<forms::Label&>(control), window);
    case Kind::Frame:
        return std::make_unique<QtFramePeer>(toolkit, static_cast<forms::Frame&>(control), window);
    case Kind::CommandButton:
        return std::make_unique<QtButtonPeer>(toolkit, static_cast<forms::CommandButton&>(control),
                                              window);
    case Kind::TextBox:
        return std::make_unique<QtTextBoxPeer>(toolkit, static_cast<forms::TextBox&>(control),
                                               window);
    case Kind::ListBox:
        return std::make_unique<QtListBoxPeer>(toolkit, static_cast<forms::ListBox&>(control),
                                               window);
    case Kind::ContextMenu:
        return std::make_unique<QtMenuPeer>(toolkit, static_cast<forms::ContextMenu&>(control),
                                            window);
    }
    // A kind with no case above gets no peer.
    return nullptr;
}

QtControlPeer::QtControlPeer(const QtToolkit& toolkit, forms::Control& control, QWidget* widget)
    : toolkit_(toolkit), control_(control), widget_(widget) {}

// item is passed on only for Items and ItemRemoved; the other changes ignore it.
void QtControlPeer::changed(Change what, int item) {
    if (widget_ == nullptr) {
        return;
    }
    switch (what) {
    case Change::Geometry:
        applyGeometry();
        break;
    case Change::Text:
        applyText();
        break;
    case Change::ToolTip:
        widget_->setToolTip(QString::fromStdString(control_.ToolTipText()));
        break;
    case Change::Appearance:
        applyStyle();
        break;
    case Change::Items:
        applyItems(item);
        break;
    case Change::ItemRemoved:
        removeItem(item);
        break;
    case Change::Focus:
        widget_->setFocus(Qt::OtherFocusReason);
        break;
    case Change::Visible:
        widget_->setVisible(control_.Visible());
        break;
    case Change::Accessibility:
        applyAccessibility();
        break;
    }
}

void QtControlPeer::applyAll() {
    if (widget_ == nullptr) {
        return;
    }
    // Visibility comes last, so the widget is shown only after its geometry, font, text and items
    // are in place.
    applyGeometry();
    applyStyle();
    applyText();
    // With -1, no single item is meant, as when the whole control is being read afresh.
    applyItems(-1);
    widget_->setToolTip(QString::fromStdString(control_.ToolTipText()));
    applyAccessibility();
    widget_->setVisible(control_.Visible());
}

void QtControlPeer::applyAccessibility() {
    // An explicit name replaces a label's text for screen readers, and its value with it: set
    // one only where the model asks for it.
    if (!control_.accessibleName().empty()) {
        widget_->setAccessibleName(QString::fromStdString(control_.accessibleName()));
    }
    widget_->setAccessibleDescription(QString::fromStdString(control_.accessibleDescription()));
}

void QtControlPeer::applyGeometry() {
    const forms::TwipsRect& g = control_.geometry();
    // Each edge is converted on its own at the toolkit's density, for example 1440 twips (one
    // inch) at 96 DPI gives 96 px. The position is relative to the parent widget, which is the
    // frame for a control inside one.
    widget_->setGeometry(toolkit_.toPixels(g.left), toolkit_.toPixels(g.top),
                         toolkit_.toPixels(g.width), toolkit_.toPixels(g.height));
}

void QtControlPeer::applyStyle() {
    // A control without a font of its own follows the form's; this is why QtFormPeer resends
    // Appearance to just those controls when the form's appearance changes.
    const forms::Font& font = control_.hasOwnFont() ? control_.font() : control_.form().font();
    widget_->setFont(qtFont(font));
    // The palette starts as the widget's current one, so roles the kind does not set keep their
    // values.
    QPalette palette = widget_->palette();
    applyAppearance(palette, qtColor(control_.ForeColor()), qtColor(control_.BackColor()));
    widget_->setPalette(palette);
}

} // namespace lw::qt
