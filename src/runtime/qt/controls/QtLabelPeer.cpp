/*
 * Shows a label as a CaptionLabel on the form's window, its clicks watched by the window; the
 * caption goes through qtText, and only the text colour and alignment come from the model.
 */
#include "runtime/qt/controls/QtLabelPeer.h"

#include "runtime/qt/CaptionLabel.h"
#include "runtime/qt/FormWindow.h"
#include "runtime/qt/QtStyle.h"

namespace lw::qt {

namespace {

// Any alignment other than Right or Center, Left included, falls through to left, and the text
// always sits at the top; for example, Center gives AlignHCenter | AlignTop.
Qt::Alignment qtAlignment(forms::Alignment alignment) {
    switch (alignment) {
    case forms::Alignment::Right:
        return Qt::AlignRight | Qt::AlignTop;
    case forms::Alignment::Center:
        return Qt::AlignHCenter | Qt::AlignTop;
    case forms::Alignment::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

CaptionLabel* makeLabel(forms::Label& label, FormWindow& window) {
    auto* widget = new CaptionLabel(&window);
    window.watchClicks(widget, label);
    return widget;
}

} // namespace

QtLabelPeer::QtLabelPeer(const QtToolkit& toolkit, forms::Label& label, FormWindow& window)
    : QtControlPeer(toolkit, label, makeLabel(label, window)), model_(label) {}

CaptionLabel& QtLabelPeer::label() const {
    return *static_cast<CaptionLabel*>(widget());
}

void QtLabelPeer::applyText() {
    label().setText(qtText(model_.Caption()));
}

void QtLabelPeer::applyAppearance(QPalette& palette, const QColor& fore, const QColor& back) {
    (void)back; // drawn on the container's background
    palette.setColor(QPalette::WindowText, fore);
    label().setAlignment(qtAlignment(model_.alignment()));
}

} // namespace lw::qt
