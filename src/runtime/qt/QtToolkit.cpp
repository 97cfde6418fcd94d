/*
 * Binds the form model to Qt Widgets. Forms and timers get Qt peers that hold this toolkit, event
 * pumping and quitting go to QCoreApplication, and twip conversions use the primary screen's
 * logical DPI. guarded() is where model handlers run, and it catches whatever they throw.
 */
#include "runtime/qt/QtToolkit.h"

#include "runtime/forms/Style.h"
#include "runtime/qt/QtFormPeer.h"
#include "runtime/qt/QtTimerPeer.h"

#include <QApplication>
#include <QScreen>
#include <QtGlobal>
#include <stdexcept>

namespace lw::qt {

QtToolkit::QtToolkit() {
    // qobject_cast gives null both when no application exists and when the application is only a
    // QCoreApplication or QGuiApplication, neither of which can host widgets.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        throw std::logic_error("the Qt toolkit needs a QApplication");
    }
    // Hidden forms keep the program alive; the model quits when the last form unloads.
    QApplication::setQuitOnLastWindowClosed(false);
}

std::unique_ptr<forms::FormPeer> QtToolkit::realize(forms::Form& form) {
    return std::make_unique<QtFormPeer>(*this, form);
}

std::unique_ptr<forms::TimerPeer> QtToolkit::createTimer(forms::Timer& timer) {
    return std::make_unique<QtTimerPeer>(*this, timer);
}

void QtToolkit::pumpEvents() {
    QCoreApplication::processEvents();
}

void QtToolkit::quit() {
    QCoreApplication::quit();
}

int QtToolkit::logicalDpi() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return 96;
    }
    // Rounded and kept at least 1, so callers never get zero or a negative DPI; for example, 96.4
    // becomes 96.
    return std::max(1, qRound(screen->logicalDotsPerInch()));
}

int QtToolkit::toPixels(int twips) const {
    return forms::twipsToPixels(twips, logicalDpi());
}

int QtToolkit::toTwips(int pixels) const {
    return forms::pixelsToTwips(pixels, logicalDpi());
}

void QtToolkit::guarded(const std::function<void()>& handler) const {
    try {
        handler();
    } catch (const std::exception& failure) {
        if (failureHandler_) {
            failureHandler_(failure);
        } else {
            qCritical("lineWarden: unhandled failure in an event handler: %s", failure.what());
        }
    } catch (...) {
        qCritical("lineWarden: unhandled failure in an event handler");
    }
}

} // namespace lw::qt
