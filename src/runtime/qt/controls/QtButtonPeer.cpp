/*
 * Builds a command button's peer as a QPushButton on the form's window, whose clicks are passed to
 * the window's raiseClick with the model button. The caption is copied from the model as is, and
 * the colours go into a style sheet rather than the palette.
 */
#include "runtime/qt/controls/QtButtonPeer.h"

#include "runtime/qt/FormWindow.h"

#include <QPushButton>

namespace lw::qt {

namespace {

QPushButton* makeButton(forms::CommandButton& button, FormWindow& window) {
    auto* widget = new QPushButton(&window);
    // The window is the connection's context, so this handler is dropped when the window is
    // destroyed.
    QObject::connect(widget, &QPushButton::clicked, &window,
                     [&window, &button] { window.raiseClick(button); });
    return widget;
}

} // namespace

QtButtonPeer::QtButtonPeer(const QtToolkit& toolkit, forms::CommandButton& button,
                           FormWindow& window)
    : QtControlPeer(toolkit, button, makeButton(button, window)), model_(button) {}

QPushButton& QtButtonPeer::button() const {
    return *static_cast<QPushButton*>(widget());
}

void QtButtonPeer::applyText() {
    button().setText(QString::fromStdString(model_.Caption()));
}

void QtButtonPeer::applyAppearance(QPalette& palette, const QColor& fore, const QColor& back) {
    (void)palette;
    // Styles paint buttons their own way; a style sheet is what makes the colour show.
    button().setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; "
                                          "border: 2px outset %1; padding: 0px; }"
                                          "QPushButton:pressed { border-style: inset; }")
                               .arg(back.name(), fore.name()));
}

} // namespace lw::qt
