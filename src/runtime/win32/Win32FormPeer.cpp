/*
 * Forwards the form model's changes, visibility and keep-on-top requests to the FormWindow that
 * FormWindow::create makes; the peer holds only a reference to it. The destructor calls release
 * instead of destroying the window, so the window can outlive this peer.
 */
#include "runtime/win32/Win32FormPeer.h"

#include "runtime/win32/FormWindow.h"

namespace lw::win32 {

Win32FormPeer::Win32FormPeer(Win32Toolkit& toolkit, forms::Form& form)
    : window_(FormWindow::create(toolkit, form)) {}

Win32FormPeer::~Win32FormPeer() {
    window_.release();
}

void Win32FormPeer::changed(Change what) {
    switch (what) {
    case Change::Caption:
        window_.applyCaption();
        break;
    case Change::Geometry:
        window_.applyGeometry();
        break;
    case Change::Appearance:
        window_.applyAppearance();
        break;
    case Change::Stacking:
        window_.applyStacking();
        break;
    case Change::Opacity:
        window_.applyOpacity();
        break;
    }
}

void Win32FormPeer::setVisible(bool visible) {
    window_.setVisible(visible);
}

void Win32FormPeer::keepOnTop() {
    window_.keepOnTop();
}

} // namespace lw::win32
