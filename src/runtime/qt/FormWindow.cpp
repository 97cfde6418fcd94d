/*
 * Turns Qt events on a form's native window into the form's own calls: activation, close requests,
 * geometry changes and clicks on watched child widgets, each raised through the toolkit's
 * guarded(). Each path checks armed() first, so after disarm() clears the form pointer the window
 * raises nothing. Geometry is converted from pixels to twips but keeps the form's held twips where
 * they still round to the same pixels. Clicks come from an event filter that pairs a left press
 * with a left release on the same watched widget.
 */
#include "runtime/qt/FormWindow.h"

#include "runtime/forms/Form.h"
#include "runtime/qt/QtToolkit.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace lw::qt {

FormWindow::FormWindow(const QtToolkit& toolkit, forms::Form& form)
    : QWidget(nullptr), toolkit_(toolkit), form_(&form) {}

void FormWindow::disarm() {
    form_ = nullptr;
    clickable_.clear();
    pressed_ = nullptr;
}

void FormWindow::watchClicks(QWidget* widget, forms::Control& control) {
    clickable_[widget] = &control;
    widget->installEventFilter(this);
}

void FormWindow::raiseClick(forms::Control& control) {
    if (!armed()) {
        return;
    }
    // Nothing of this object is touched after the handler: it may have unloaded the form.
    toolkit_.guarded([&control] { control.click(); });
}

void FormWindow::centreOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect available = screen->availableGeometry();
    // Remembers the frame size it centred. If the frame still equals the client geometry, the
    // window manager has not framed the window yet, so reportGeometry centres it again once the
    // frame size changes.
    centredFrame_ = frameGeometry().size();
    centreWhenFramed_ = frameGeometry() == geometry();
    // For an available area of 1920x1040 at 0,0 and a 400x300 frame: x = (1920-400)/2 = 760, y =
    // (1040-300)/2 = 370.
    move(available.x() + (available.width() - centredFrame_.width()) / 2,
         available.y() + (available.height() - centredFrame_.height()) / 2);
}

void FormWindow::reportGeometry() {
    if (!armed() || !isVisible()) {
        return;
    }
    if (centreWhenFramed_ && frameGeometry().size() != centredFrame_) {
        centreOnScreen();
    }
    const QRect frame = frameGeometry();
    const QSize client = size();
    const forms::TwipsRect& held = form_->outerGeometry();
    // Keep the form's own twips where they already give these pixels, so a round trip through
    // whole pixels does not nudge a position the program set.
    const auto twips = [this](int heldTwips, int pixels) {
        return toolkit_.toPixels(heldTwips) == pixels ? heldTwips : toolkit_.toTwips(pixels);
    };
    const forms::TwipsRect outer{twips(held.left, frame.x()), twips(held.top, frame.y()),
                                 twips(held.width, frame.width()),
                                 twips(held.height, frame.height())};
    const int clientWidth = twips(form_->clientWidth(), client.width());
    const int clientHeight = twips(form_->clientHeight(), client.height());
    // Only a real difference is passed on, so geometry the form set itself is not echoed back to
    // it.
    if (outer != held || clientWidth != form_->clientWidth() ||
        clientHeight != form_->clientHeight()) {
        form_->nativeGeometryChanged(outer, clientWidth, clientHeight);
    }
}

bool FormWindow::event(QEvent* event) {
    // The base handler runs first, so the form hears of activation after Qt has processed it.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate && armed()) {
        forms::Form* form = form_;
        toolkit_.guarded([form] { form->activated(); });
    }
    return handled;
}

void FormWindow::closeEvent(QCloseEvent* event) {
    if (!armed()) {
        event->accept();
        return;
    }
    // The form decides: its unload handler may cancel, and unloading hides this window.
    event->ignore();
    forms::Form* form = form_;
    toolkit_.guarded([form] { form->closeRequested(); });
}

void FormWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    reportGeometry();
}

void FormWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    reportGeometry();
}

void FormWindow::setPicture(QImage picture) {
    picture_ = std::move(picture);
    update();
}

void FormWindow::paintEvent(QPaintEvent* event) {
    // Qt's own background first, then the picture; child controls paint after this widget, so they
    // stay above the picture.
    QWidget::paintEvent(event);
    if (!picture_.isNull()) {
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), picture_);
    }
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
    const auto found = clickable_.find(watched);
    if (found == clickable_.end()) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        // The second press of a double click is no click of its own.
        pressed_ = nullptr;
        return true;
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) {
            // Other buttons pass through to the widget unhandled.
            return false;
        }
        pressed_ = watched;
        // Taken here, or a label's press would travel on to the frame beneath it.
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) {
            return false;
        }
        // A click needs the release inside the same widget that took the press; dragging off and
        // releasing elsewhere clicks nothing.
        const bool click = pressed_ == watched && static_cast<QWidget*>(watched)->rect().contains(
                                                      mouse->position().toPoint());
        pressed_ = nullptr;
        if (click) {
            raiseClick(*found->second);
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace lw::qt
