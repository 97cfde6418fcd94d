#pragma once

#include <QImage>
#include <QWidget>
#include <unordered_map>

namespace lw::forms {
class Control;
class Form;
} // namespace lw::forms

namespace lw::qt {

class QtToolkit;

// The native window of a loaded form. It raises the form's events (activation, the user closing
// it, clicks on labels and frames, the window manager moving or framing it) until the form lets
// go of it; from then on it only waits to be destroyed.
class FormWindow : public QWidget {
public:
    FormWindow(const QtToolkit& toolkit, forms::Form& form);

    // The form no longer wants events from this window.
    void disarm();
    bool armed() const { return form_ != nullptr; }

    // Labels and frames have no click of their own: a left press and release on them is one.
    void watchClicks(QWidget* widget, forms::Control& control);
    void raiseClick(forms::Control& control);

    // Tells the form the window's real outer geometry when it differs from what the form holds.
    void reportGeometry();

    // Centres the framed window on the primary screen's available area. The frame is known only
    // once the window manager has added it: until then the window centres again whenever its
    // frame changes, unless the program places it in the meantime.
    void centreOnScreen();
    void placedByProgram() { centreWhenFramed_ = false; }

    // Drawn from the top left of the client area, over the background and under the controls.
    void setPicture(QImage picture);
    const QImage& picture() const { return picture_; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const QtToolkit& toolkit_;
    forms::Form* form_;
    std::unordered_map<QObject*, forms::Control*> clickable_;
    QObject* pressed_ = nullptr;
    bool centreWhenFramed_ = false;
    QSize centredFrame_;
    QImage picture_;
};

} // namespace lw::qt
