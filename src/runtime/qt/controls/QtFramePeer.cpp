/*
 * Makes a frame's peer: a borderless QFrame that fills its own background from the palette, so the
 * back colour set in applyAppearance shows, with its clicks watched by the form's window.
 */
#include "runtime/qt/controls/QtFramePeer.h"

#include "runtime/qt/FormWindow.h"

#include <QFrame>

namespace lw::qt {

namespace {

QFrame* makeFrame(forms::Frame& frame, FormWindow& window) {
    auto* widget = new QFrame(&window);
    widget->setFrameShape(QFrame::NoFrame);
    widget->setAutoFillBackground(true);
    window.watchClicks(widget, frame);
    return widget;
}

} // namespace

QtFramePeer::QtFramePeer(const QtToolkit& toolkit, forms::Frame& frame, FormWindow& window)
    : QtControlPeer(toolkit, frame, makeFrame(frame, window)) {}

void QtFramePeer::applyAppearance(QPalette& palette, const QColor& fore, const QColor& back) {
    palette.setColor(QPalette::Window, back);
    palette.setColor(QPalette::WindowText, fore);
}

} // namespace lw::qt
