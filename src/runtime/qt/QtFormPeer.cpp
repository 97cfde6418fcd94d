#include "runtime/qt/QtFormPeer.h"

#include "runtime/forms/Form.h"
#include "runtime/qt/PictureRenderer.h"
#include "runtime/qt/QtStyle.h"
#include "runtime/qt/QtToolkit.h"

#include <QWindow>
#include <algorithm>

namespace lw::qt {

namespace {

x11::Floating floatingFor(const forms::Form::Settings& settings) {
    return {.skipTaskbar = !settings.showInTaskbar,
            .above = settings.stayOnTop,
            .takesNoFocus = settings.showWithoutActivating,
            .noCaptionButtons = !settings.closeBox};
}

} // namespace

QtFormPeer::QtFormPeer(const QtToolkit& toolkit, forms::Form& form)
    : toolkit_(toolkit), form_(form), window_(new FormWindow(toolkit, form)),
      floating_(floatingFor(form.settings())) {
    Qt::WindowFlags flags = windowFlagsFor(form.settings());
    if ((flags & Qt::WindowType_Mask) == Qt::Tool && x11::floatsAsOrdinaryWindow()) {
        // To X11 window managers a tool window is a utility window transient for the whole
        // application. The skip-taskbar state keeps an ordinary window out of the taskbar too.
        flags = (flags & ~Qt::WindowType_Mask) | Qt::Window;
    }
    window_->setWindowFlags(flags);
    if (floating_.takesNoFocus && x11::active()) {
        attentionGuard_ = std::make_unique<x11::AttentionGuard>(*window_);
    }
    if (form.settings().showWithoutActivating) {
        window_->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
        window_->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    window_->setWindowTitle(QString::fromStdString(form.Caption()));

    // Every widget starts on the window; those inside a frame move into it once all exist.
    for (forms::Control* control : form.controls()) {
        controls_.push_back(QtControlPeer::create(toolkit, *control, *window_));
    }
    for (const auto& peer : controls_) {
        if (const forms::Frame* container = peer->control().container()) {
            if (QWidget* parent = widgetOf(*container)) {
                peer->widget()->setParent(parent);
            }
        }
    }
    // The forms are laid out with controls overlapping, for this stacking: within a container,
    // frames lie lowest so what sits on them shows, labels (drawn as part of their container,
    // whatever their order of creation) above them, and buttons, text boxes and lists on top.
    for (const auto& peer : controls_) {
        peer->stack();
    }
    for (const auto& peer : controls_) {
        peer->applyAll();
        peer->control().attachPeer(peer.get());
    }
    applyAppearance();
    applyGeometry();
    applyOpacity();
    if (const auto& picture = form.picture()) {
        window_->setPicture(renderPicture(toolkit, *picture, window_->devicePixelRatioF(),
                                          qtColor(form.BackColor())));
    }
    if (const forms::Control* active = form.ActiveControl()) {
        if (QWidget* widget = widgetOf(*active)) {
            widget->setFocus(Qt::OtherFocusReason);
        }
    }
}

QtFormPeer::~QtFormPeer() {
    window_->disarm();
    window_->hide();
}

QWidget* QtFormPeer::widgetOf(const forms::Control& control) const {
    const auto found = std::find_if(controls_.begin(), controls_.end(), [&control](const auto& p) {
        return &p->control() == &control;
    });
    return found == controls_.end() ? nullptr : (*found)->widget();
}

void QtFormPeer::changed(Change what) {
    switch (what) {
    case Change::Caption:
        window_->setWindowTitle(QString::fromStdString(form_.Caption()));
        break;
    case Change::Geometry:
        applyGeometry();
        break;
    case Change::Appearance:
        applyAppearance();
        for (const auto& peer : controls_) {
            if (!peer->control().hasOwnFont()) {
                peer->changed(forms::ControlPeer::Change::Appearance, -1);
            }
        }
        break;
    case Change::Stacking:
        applyStacking();
        break;
    case Change::Opacity:
        applyOpacity();
        break;
    }
}

void QtFormPeer::setVisible(bool visible) {
    FormWindow* window = window_.get();
    if (!visible) {
        window->hide();
        return;
    }
    if (!shownBefore_ && form_.settings().centerOnFirstShow) {
        window->centreOnScreen();
    }
    shownBefore_ = true;
    const x11::Floating floating = floating_;
    x11::prepareFloating(*window, floating);
    // Showing may activate the window and run the form's handlers, which may unload the form
    // and so destroy this peer: only the window, which outlives it, is touched from here on.
    const bool activate = !form_.settings().showWithoutActivating;
    window->show();
    if (x11::active() && floating.takesNoFocus) {
        // A fresh window maps on top of its band already, and a raise asked for while another
        // application is active is one more reason for a window manager to flag it.
        x11::requestFloating(*window, floating);
    } else {
        window->raise();
    }
    if (activate) {
        window->activateWindow();
    }
    window->reportGeometry();
}

void QtFormPeer::keepOnTop() {
    if (x11::active() && floating_.above) {
        // The window manager keeps the window above others; asking it again costs nothing where
        // it kept the state, and restores it where it dropped it.
        x11::requestFloating(*window_, floating_);
        return;
    }
    // Raising restacks without moving, sizing or activating; the stay-on-top hint keeps the
    // window in the topmost band.
    window_->raise();
}

void QtFormPeer::applyStacking() {
    const bool onTop = form_.settings().stayOnTop;
    // What the window manager is asked for before a map and again after it follows the choice.
    floating_.above = onTop;
    if (window_->windowHandle() == nullptr) {
        window_->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        return;
    }
    // QWidget::setWindowFlag would recreate the native window, which hides it and loses what the
    // window manager was told before the map. The native window takes the hint as it stands: on
    // X11 as a change of the _NET_WM_STATE_ABOVE state, on Windows as HWND_TOPMOST.
    Qt::WindowFlags flags = window_->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    window_->overrideWindowFlags(flags);
    window_->windowHandle()->setFlags(flags);
    if (onTop) {
        keepOnTop();
    }
}

void QtFormPeer::applyOpacity() {
    window_->setWindowOpacity(form_.opacity());
}

void QtFormPeer::applyGeometry() {
    const forms::TwipsRect& outer = form_.outerGeometry();
    window_->placedByProgram();
    window_->setFixedSize(toolkit_.toPixels(form_.clientWidth()),
                          toolkit_.toPixels(form_.clientHeight()));
    // A top-level widget's position is that of its frame.
    window_->move(toolkit_.toPixels(outer.left), toolkit_.toPixels(outer.top));
}

void QtFormPeer::applyAppearance() {
    QPalette palette = window_->palette();
    palette.setColor(QPalette::Window, qtColor(form_.BackColor()));
    palette.setColor(QPalette::WindowText, qtColor(form_.ForeColor()));
    window_->setPalette(palette);
    window_->setAutoFillBackground(true);
    window_->setFont(qtFont(form_.font()));
}

} // namespace lw::qt
